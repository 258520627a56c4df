/*
 * Maps file extensions to sound data source builders in a mutex-guarded map that is never
 * destroyed. BuildDataSource picks a builder by the name's own extension, or else by appending
 * each registered extension until such a file exists. FindSoundFile does the same probing but only
 * returns the name. Both work on a copy of the map, so file checks run outside the lock.
 */
#include "core/sound/data_source_registry.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/file/file_api.h"

namespace TL50 {

namespace {

struct TBuilderRegistry {
  std::mutex mutex;
  std::map<TString, TSoundDataSourceBuilder*> builders;
};

TBuilderRegistry& Registry() {
  // Never freed, so the registry stays usable regardless of static destruction order.
  static TBuilderRegistry* registry = new TBuilderRegistry();
  return *registry;
}

// A copy, so no lock is held while files are opened.
std::vector<std::pair<TString, TSoundDataSourceBuilder*>> RegisteredBuilders() {
  TBuilderRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return {registry.builders.begin(), registry.builders.end()};
}

}  // namespace

void RegisterDataSourceBuilder(const TString& extension, TSoundDataSourceBuilder* builder) {
  TBuilderRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // A null builder erases the extension's entry; a second registration replaces the first.
  if (builder != nullptr) {
    registry.builders[extension] = builder;
  } else {
    registry.builders.erase(extension);
  }
}

TSoundDataSourceHandle BuildDataSource(const TString& fileName, bool streaming) {
  const auto builders = RegisteredBuilders();
  // The extension is whatever follows the last dot: "hit.ogg" gives "ogg".
  const int32_t dot = fileName.FindChar('.', kFindReverse);
  if (dot >= 0) {
    const TString extension = fileName.Substring(dot + 1);
    for (const auto& entry : builders) {
      if (entry.first == extension) return entry.second->Build(fileName, streaming);
    }
  }
  // Reached with no dot or an unknown extension; tries extensions in key order. For example
  // "a.mp3" with only "ogg" registered probes "a.mp3.ogg".
  for (const auto& entry : builders) {
    TString candidate = fileName.ConcatChar('.').Concat(entry.first);
    if (FileExists(candidate)) return entry.second->Build(candidate, streaming);
  }
  // No matching builder and no existing candidate give an empty handle.
  return TSoundDataSourceHandle();
}

TString FindSoundFile(const TString& name) {
  if (FileExists(name)) return name;
  for (const auto& entry : RegisteredBuilders()) {
    TString candidate = name.ConcatChar('.').Concat(entry.first);
    if (FileExists(candidate)) return candidate;
  }
  // The empty string means no file was found.
  return TString("");
}

}  // namespace TL50
