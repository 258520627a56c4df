/*
 * Builds the cache key of a model-file object, and uses it to register, find or log refused
 * objects through the process's asset manager.
 */
#include "core/model/model_object_key.h"

#include "core/asset/asset_manager.h"
#include "core/base/debug_log.h"

namespace TL50 {

TString ModelObjectKey(const TString& baseName, const TString& objectName) {
  // For base "a/b" and object "Cam", the key is "a/b<Cam>".
  TString key = baseName;
  key.Append("<");
  key.Append(objectName);
  key.Append(">");
  return key;
}

void RegisterModelObject(const TString& baseName, const TString& objectName, const TAssetHandle& object) {
  // Without an asset manager the object is silently not registered, and FindModelObject then
  // returns an empty handle.
  if (TAssetManager* manager = GetAssetManager()) manager->AddAsset(ModelObjectKey(baseName, objectName), object);
}

TAssetHandle FindModelObject(const TString& baseName, const TString& objectName) {
  TAssetManager* manager = GetAssetManager();
  return manager != nullptr ? manager->FindAsset(ModelObjectKey(baseName, objectName)) : TAssetHandle();
}

void LogModelObjectRefused(const char* kind, const TString& baseName, const TString& objectName,
                           const TString& reason) {
  TString line(kind);
  line.Append(": ");
  line.Append(ModelObjectKey(baseName, objectName));
  line.Append(" left out: ");
  line.Append(reason);
  WriteLogLine(line);
}

}  // namespace TL50
