// Compiled script files as assets: the asset manager's cache finds a
// compiled chunk again as long as some handle keeps it alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/asset/asset.h"
#include "core/base/tstring.h"

namespace TL50 {

class TScriptCode : public TAsset {
 public:
  // The chunk's bytes (which may contain zero bytes); loaded from the start.
  TScriptCode(const char* bytes, int32_t length);

  static const void* GetClassId();
  const char* GetClassName() const override { return "TScriptCode"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAsset::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  const std::string& GetBytecode() const { return mBytecode; }
  int32_t GetLength() const { return static_cast<int32_t>(mBytecode.size()); }

 private:
  std::string mBytecode;
};

using TScriptCodeHandle = std::shared_ptr<TScriptCode>;

// The compiled chunk of a script file: the cached one while it lives, else
// the file (options after '?' stripped) compiled without debug information
// and registered with the asset manager. On failure an empty handle, the
// loader's message in errorText and an empty cache entry for the name.
// Safe on the loader thread: it uses a temporary Lua state of its own.
TScriptCodeHandle LoadScriptCode(const TString& fileName, TString* errorText = nullptr);

// A compiled chunk (lua_dump output of this Lua build) without line
// numbers, local and upvalue names; the main function keeps its source name.
// False for bytes that are no such chunk.
bool StripBytecode(const std::string& chunk, std::string* stripped);

}  // namespace TL50
