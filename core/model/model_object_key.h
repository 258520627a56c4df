// How the objects of a model file are known by name: the container's base
// name, "<", the object's name and ">" ("models/hero<Body>"), the key under
// which the asset manager's cache finds them.
//
// Any thread (the cache takes its own lock).
#pragma once

#include "core/asset/asset.h"
#include "core/base/tstring.h"

namespace TL50 {

TString ModelObjectKey(const TString& baseName, const TString& objectName);

// Enters the object into the process's asset cache under its key, replacing
// an earlier entry of that key; nothing without an asset manager.
void RegisterModelObject(const TString& baseName, const TString& objectName, const TAssetHandle& object);

// The object cached under its key, or an empty handle.
TAssetHandle FindModelObject(const TString& baseName, const TString& objectName);

// Logs that an object of a model file was left out, and why:
// "<kind>: <key> left out: <reason>".
void LogModelObjectRefused(const char* kind, const TString& baseName, const TString& objectName,
                           const TString& reason);

}  // namespace TL50
