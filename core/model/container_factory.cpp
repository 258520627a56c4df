/*
 * Builds or finds model containers for the asset manager, and sends protobuf's log output to the
 * debug log.
 */
#include "core/model/container_factory.h"

#include <string>

#include <google/protobuf/stubs/logging.h>

#include "core/asset/asset_kinds.h"
#include "core/asset/asset_manager.h"
#include "core/asset/kind_cast.h"
#include "core/base/debug_log.h"
#include "core/model/dae_file.h"
#include "core/model/p3d_file.h"

namespace TL50 {

namespace {

void LogToDebugLog(google::protobuf::LogLevel level, const char* file, int line, const std::string& message) {
  static const char* const kLevels[] = {"INFO", "WARNING", "ERROR", "FATAL"};
  const int value = static_cast<int>(level);
  // A level outside 0 to 3 is printed as ERROR.
  const int index = value >= 0 && value < 4 ? value : 2;
  WriteLogLine(TString::Format("protobuf %s (%s:%d): %s", kLevels[index], file, line, message.c_str()));
}

}  // namespace

TContainerFileHandle GetContainerFile(const TString& name, bool loadNow) {
  TAssetManager* manager = GetAssetManager();
  if (manager == nullptr) {
    WriteLogLine(TString::Format("GetContainerFile: no asset manager for %s", name.CStr()));
    return TContainerFileHandle();
  }
  // A cached container is returned as it is; it is loaded here only with loadNow while it is still
  // in state 0.
  if (TAssetHandle cached = manager->FindAsset(name)) {
    TContainerFileHandle container = KindCast<TContainerFile>(cached);
    if (!container) {
      WriteLogLine(TString::Format("GetContainerFile: %s is cached as a %s, not a model file", name.CStr(),
                                   cached->GetClassName()));
      return container;
    }
    if (loadNow && container->GetLoadState() == kAssetNotLoaded) container->LoadNow();
    return container;
  }

  TContainerFileHandle container;
  // The ending is matched anywhere in the name, so "models/room.p3d<door" also makes a TP3dFile.
  if (name.Find(".p3d") >= 0) {
    container = std::make_shared<TP3dFile>(name);
  } else if (name.Find(".dae") >= 0) {
    container = std::make_shared<TDaeFile>(name);
  } else {
    container = KindCast<TContainerFile>(manager->LoadAsset(name, loadNow, false));
  }
  if (!container) return container;
  // It is cached before it loads, so a lookup of the same name during the load finds this
  // instance.
  manager->AddAsset(name, container);
  if (loadNow) {
    if (container->GetLoadState() == kAssetNotLoaded) container->LoadNow();
  } else {
    container->RequestLoad(false);
  }
  return container;
}

void RegisterModelAssetKinds() {
  // Both extensions share one maker, which always asks for a deferred load.
  for (const char* extension : {"p3d", "dae"}) {
    RegisterAssetCreator(extension,
                         [](const TString& fileName) -> TAssetHandle { return GetContainerFile(fileName, false); });
  }
  google::protobuf::SetLogHandler(&LogToDebugLog);
}

}  // namespace TL50
