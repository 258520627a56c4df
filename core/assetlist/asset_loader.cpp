/*
 * Builds load lists from a Lua list script and reports weighted progress. The script calls the
 * registered methods: AddFiles fills either the pending set or, between StartAtlas and EndAtlas,
 * the current atlas's file set. ApplyFlags appends the options registered for a name's prefixes.
 * Start closes an open atlas block and requests every pending asset through the manager.
 * LoadProgress then weighs each finished asset and atlas by its file bytes.
 */
#include "core/assetlist/asset_loader.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/file/asset_map.h"
#include "core/file/file_api.h"
#include "core/file/file_data.h"
#include "core/file/tfile.h"
#include "core/script/script.h"
#include "core/script/script_binding.h"
#include "core/script/script_builtins.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// The byte size of the file; 0 when it cannot be opened.
int32_t FileSizeOf(const TString& name) {
  // Names may carry "?options" from ApplyFlags, so those are stripped before the file is opened.
  TFile* file = FileOpen(StripAssetOptions(name), kFileModeRead);
  if (file == nullptr) return 0;
  const int32_t size = int32_t(file->GetSize());
  FileClose(file);
  return size;
}

bool BeginsWith(const TString& text, const TString& prefix) {
  return text.Length() >= prefix.Length() && text.Substring(0, prefix.Length()) == prefix;
}

}  // namespace

TAssetLoader::TAssetLoader() : mData(std::make_unique<TAssetLoaderData>()) {}

TAssetLoader::~TAssetLoader() = default;

bool TAssetLoader::SetupLoaderScript(const TString& listFile, const TString& tableName) {
  TScript script;
  lua_State* L = script.GetOwnState();
  RegisterScriptFunction(L, "_AddFiles", this, &TAssetLoader::AddFiles);
  RegisterScriptFunction(L, "SetFlags", this, &TAssetLoader::SetFlags);
  RegisterScriptFunction(L, "Start", this, &TAssetLoader::Start);
  RegisterScriptFunction(L, "GetNextFile", this, &TAssetLoader::GetNextFile);
  RegisterScriptFunction(L, "_StartAtlas", this, &TAssetLoader::StartAtlas);
  RegisterScriptFunction(L, "_EndAtlas", this, &TAssetLoader::EndAtlas);

  const int32_t top = lua_gettop(L);
  if (luaL_loadbuffer(L, kAssetLoaderSupportSource, std::strlen(kAssetLoaderSupportSource),
                      "assetloadersupport.lua") == 0) {
    lua_pcall(L, 0, 0, 0);
  }
  // Drops whatever the support chunk left on the stack, such as an error message.
  lua_settop(L, top);

  bool ok = script.RunScript(listFile);
  if (ok && tableName.IsNotEmpty()) {
    lua_getglobal(L, "_ALERT");
    const int handler = lua_gettop(L);
    lua_getglobal(L, "Load");
    lua_getglobal(L, tableName.CStr());
    if (lua_istable(L, -1)) {
      // Calls the script's global Load with the named table and uses _ALERT as the message
      // handler. If the global is not a table, setup fails.
      lua_pcall(L, 1, 0, handler);
    } else {
      ok = false;
    }
    lua_settop(L, top);
  }
  return ok;
}

TString TAssetLoader::GetNextFile(const TString& prefix, const TString& previous, bool tree) {
  TString name = previous;
  return GetNextAssetName(prefix, &name, tree) ? name : TString("");
}

int TAssetLoader::AddFiles(const TString& prefix, bool exclude, bool tree) {
  TAssetLoaderData& data = *mData;
  std::set<TString>& target = data.atlasDepth > 0 ? data.atlasFiles : data.pending;
  TString name;
  while (!(name = GetNextFile(prefix, name, tree)).IsEmpty()) {
    if (exclude) {
      target.erase(name);
    } else if (target.find(name) == target.end()) {
      // The stored name carries the flags that match its prefixes.
      target.insert(ApplyFlags(name));
    }
  }
  return 0;
}

void TAssetLoader::SetFlags(const TString& prefix, const TString& options) { mData->flags[prefix] = options; }

TString TAssetLoader::ApplyFlags(const TString& name) const {
  const std::map<TString, TString>& flags = mData->flags;
  TString result = name;
  // Keys equal to the name count as sorting before it.
  auto it = flags.upper_bound(name);
  // Walks back over keys up to the name and stops at the first one that is not a prefix. Example:
  // with {"img/":"slow","img/ui/":"norotate"}, "img/ui/a.png" becomes
  // "img/ui/a.png?norotate,slow".
  while (it != flags.begin()) {
    --it;
    if (!BeginsWith(name, it->first)) break;
    result.Append(result.FindChar('?') < 0 ? "?" : ",");
    result.Append(it->second);
  }
  return result;
}

// Example: "walk.xml" removes "walk01.png" and "walk02.png" but keeps itself.
void DropAnimationFrames(std::set<TString>& names) {
  std::vector<TString> animations;
  for (const TString& name : names) {
    if (name.Length() > 4 && name.Substring(name.Length() - 4) == ".xml") {
      animations.push_back(name.Substring(0, name.Length() - 4));
    }
  }
  // Stems are gathered before any erase, so the set is not changed while the first loop walks it.
  for (const TString& stem : animations) {
    const TString own = stem.Concat(".xml");
    for (auto it = names.begin(); it != names.end();) {
      if (*it != own && BeginsWith(*it, stem)) {
        it = names.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void TAssetLoader::StartAtlas(const TString& name) {
  TAssetLoaderData& data = *mData;
  ++data.atlasDepth;
  // With nested blocks, the first non-empty name is the one used.
  if (name.IsNotEmpty() && data.atlasName.IsEmpty()) data.atlasName = name;
}

void TAssetLoader::EndAtlas() {
  TAssetLoaderData& data = *mData;
  // Only the outermost EndAtlas builds the atlas.
  if (--data.atlasDepth > 0) return;
  DropAnimationFrames(data.atlasFiles);
  if (data.atlasFiles.empty()) return;
  TTextureAtlasHandle atlas = TTextureAtlas::Create(data.atlasName);
  int32_t size = 0;
  for (const TString& file : data.atlasFiles) {
    atlas->AddAtlasImage(file);
    size += FileSizeOf(file);
  }
  data.atlases.push_back(atlas);
  // The summed byte size is the atlas's weight in LoadProgress.
  data.atlasSizes.push_back(size);
  data.atlasFiles.clear();
  atlas->StartBuild(false);
  data.atlasName = TString();
}

void TAssetLoader::Start() {
  if (mData->atlasDepth > 0) EndAtlas();
  StartLoading();
}

void TAssetLoader::StartLoading() {
  TAssetLoaderData& data = *mData;
  if (data.pending.empty() && data.atlases.empty()) return;
  DropAnimationFrames(data.pending);
  TAssetManager* manager = GetAssetManager();
  for (const TString& name : data.pending) {
    TAssetHandle asset = manager != nullptr ? manager->LoadAsset(name, false, false) : TAssetHandle();
    if (!asset) {
      WriteLogLine(TypedFormat("TAssetLoader Failed to load %s", name));
      continue;
    }
    const int32_t size = FileSizeOf(name);
    // The raw-pointer key stays valid because requested keeps the handle alive.
    data.sizes[asset.get()] = size;
    data.requested.push_back(asset);
    data.total += size;
  }
  data.pending.clear();
  // Each atlas counts once, also when the list called "Start" itself before
  // the window script does.
  for (; data.atlasesCounted < data.atlasSizes.size(); ++data.atlasesCounted) {
    data.total += data.atlasSizes[data.atlasesCounted];
  }
}

float TAssetLoader::LoadProgress() {
  const TAssetLoaderData& data = *mData;
  int32_t done = 0;
  for (const TAssetHandle& asset : data.requested) {
    // A failed load also counts as done, since any state other than not-loaded is counted.
    if (asset->GetLoadState() != kAssetNotLoaded) done += data.sizes.at(asset.get());
  }
  for (size_t i = 0; i < data.atlases.size(); ++i) {
    done += int32_t(data.atlases[i]->GetProgress() * float(data.atlasSizes[i]));
  }
  // With nothing weighed, progress is complete, and the division below never sees zero.
  if (data.total == 0) return 1.0f;
  if (done < data.total) {
    // Each call that finds loading incomplete sleeps for this many milliseconds (25 by default)
    // before returning.
    const int32_t delay = GetGlobalSetting("assetloaderdelay", "25").ToInt();
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
  return float(done) / float(data.total);
}

}  // namespace TL50
