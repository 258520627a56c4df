/*
 * Keeps the extension-to-creator table behind a mutex and finds an asset's file by trying
 * extensions. The table starts with the lua, xml and anm makers; registrations replace or remove
 * entries, and FindAssetCreator returns a copy of the creator, so the caller runs it after the
 * lock is released.
 */
#include "core/asset/asset_kinds.h"

#include <mutex>
#include <utility>
#include <vector>

#include "core/file/file_api.h"
#include "core/script/script_code.h"
#include "core/texture/animated_texture.h"

namespace TL50 {

namespace {

struct TAssetKindTable {
  std::mutex mutex;
  std::vector<std::pair<TString, TAssetCreator>> creators;

  TAssetKindTable() {
    creators.emplace_back("lua", [](const TString& fileName) -> TAssetHandle {
      return LoadScriptCode(fileName, nullptr);
    });
    creators.emplace_back("xml", &CreateAnimationAsset);
    creators.emplace_back("anm", &CreateAnimationAsset);
  }
};

TAssetKindTable& Kinds() {
  // Allocated once and never freed, so the table is never destroyed.
  static TAssetKindTable* table = new TAssetKindTable();
  return *table;
}

const char* const kSearchExtensions[] = {".xml", ".anm", ".jpg", ".jp2", ".png", ".spx",
                                         ".ogg", ".mesh", ".lua", ".p3d", ".dae", ".pvr"};

}  // namespace

void RegisterAssetCreator(const TString& extension, TAssetCreator creator) {
  TAssetKindTable& kinds = Kinds();
  std::lock_guard<std::mutex> lock(kinds.mutex);
  // The loop returns right after erasing, so the invalidated iterator is never advanced.
  for (auto it = kinds.creators.begin(); it != kinds.creators.end(); ++it) {
    if (it->first == extension) {
      if (creator) {
        it->second = std::move(creator);
      } else {
        kinds.creators.erase(it);
      }
      return;
    }
  }
  // An empty creator for an extension not in the table changes nothing.
  if (creator) kinds.creators.emplace_back(extension, std::move(creator));
}

TAssetCreator FindAssetCreator(const TString& extension) {
  TAssetKindTable& kinds = Kinds();
  std::lock_guard<std::mutex> lock(kinds.mutex);
  for (const auto& kind : kinds.creators) {
    if (kind.first == extension) return kind.second;
  }
  return TAssetCreator();
}

TString FindAssetFile(const TString& name) {
  // The exact name wins first; for "ui/btn" with both ui/btn.xml and ui/btn.png present,
  // ui/btn.xml is answered because ".xml" comes first.
  if (FileExists(name)) return name;
  for (const char* extension : kSearchExtensions) {
    TString candidate = name.Concat(extension);
    if (FileExists(candidate)) return candidate;
  }
  return TString("");
}

}  // namespace TL50
