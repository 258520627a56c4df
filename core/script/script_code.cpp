/*
 * Compiles script files into Lua chunks without debug information and caches them as TScriptCode
 * assets. LoadScriptCode checks the asset manager first; otherwise it compiles the file in a
 * temporary Lua state, dumps the chunk through CollectChunk and hands it to StripBytecode. There
 * TChunkCopier walks the dump function by function, copying code and constants and writing the
 * debug sections as empty. A dump the copier cannot parse is cached unstripped.
 */
#include "core/script/script_code.h"

#include <cstring>

#include <lua.hpp>

#include "core/asset/asset_manager.h"
#include "core/script/script_file_loader.h"

namespace TL50 {

// A negative length gives an empty chunk, and the asset is marked loaded as soon as it is built.
TScriptCode::TScriptCode(const char* bytes, int32_t length)
    : mBytecode(bytes, length > 0 ? static_cast<size_t>(length) : 0) {
  SetLoadState(kAssetLoaded);
}

// The address of this function is the class id, distinct for each class that defines its own.
const void* TScriptCode::GetClassId() { return reinterpret_cast<const void*>(&TScriptCode::GetClassId); }

// ---------------------------------------------------------------------------
// Stripping: the chunk is copied function by function, with the debug parts
// written as empty.

namespace {

constexpr size_t kHeaderSize = 12;

class TChunkCopier {
 public:
  TChunkCopier(const std::string& in, std::string* out) : mIn(in), mOut(out) {}

  bool Run() {
    // The input must be at least a header long and start with the escape byte and "Lua"; bytes 4,
    // 7, 8 and 10 must match, the last three against the widths of int, size_t and lua_Number that
    // the walk reads directly. Trailing bytes after the main function also fail the copy.
    if (mIn.size() < kHeaderSize || mIn[0] != '\x1b' || mIn.compare(1, 3, "Lua") != 0) return false;
    if (mIn[4] != 0x51 || mIn[7] != sizeof(int) || mIn[8] != sizeof(size_t) || mIn[10] != sizeof(lua_Number))
      return false;
    mOut->assign(mIn, 0, kHeaderSize);
    mPos = kHeaderSize;
    return Function(true) && mPos == mIn.size();
  }

 private:
  bool Take(size_t count, bool copy) {
    // The count is compared with the remaining size rather than added to mPos, so a huge count
    // cannot wrap around.
    if (count > mIn.size() - mPos) return false;
    if (copy) mOut->append(mIn, mPos, count);
    mPos += count;
    return true;
  }
  bool ReadInt(int* value, bool copy) {
    if (sizeof(int) > mIn.size() - mPos) return false;
    std::memcpy(value, mIn.data() + mPos, sizeof(int));
    return *value >= 0 && Take(sizeof(int), copy);
  }
  bool String(bool copy) {
    size_t size = 0;
    if (sizeof(size_t) > mIn.size() - mPos) return false;
    std::memcpy(&size, mIn.data() + mPos, sizeof(size_t));
    return Take(sizeof(size_t), copy) && Take(size, copy);
  }
  void WriteEmptyString() { mOut->append(sizeof(size_t), '\0'); }
  void WriteZeroInt() { mOut->append(sizeof(int), '\0'); }
  bool Items(int count, size_t each, bool copy) {
    // Dividing first keeps count * each from overflowing: with 10 bytes left and each 4, at most 2
    // items pass.
    return static_cast<size_t>(count) <= (mIn.size() - mPos) / each && Take(count * each, copy);
  }

  bool Function(bool main) {
    // The main function keeps its source name, nested ones take it from it.
    if (!String(main)) return false;
    if (!main) WriteEmptyString();
    int count = 0;
    if (!Take(2 * sizeof(int) + 4, true)) return false;  // lines defined, upvalues, parameters, vararg, stack
    if (!ReadInt(&count, true) || !Items(count, sizeof(uint32_t), true)) return false;  // code
    if (!ReadInt(&count, true)) return false;  // constants
    for (int i = 0; i < count; ++i) {
      if (mPos >= mIn.size()) return false;
      const int type = static_cast<unsigned char>(mIn[mPos]);
      if (!Take(1, true)) return false;
      bool ok = false;
      switch (type) {
        case LUA_TNIL: ok = true; break;
        case LUA_TBOOLEAN: ok = Take(1, true); break;
        case LUA_TNUMBER: ok = Take(sizeof(lua_Number), true); break;
        case LUA_TSTRING: ok = String(true); break;
        default: break;
      }
      if (!ok) return false;
    }
    if (!ReadInt(&count, true)) return false;  // nested functions
    for (int i = 0; i < count; ++i) {
      if (!Function(false)) return false;
    }
    // Debug information: line numbers, locals, upvalue names.
    if (!ReadInt(&count, false) || !Items(count, sizeof(int), false)) return false;
    if (!ReadInt(&count, false)) return false;
    for (int i = 0; i < count; ++i) {
      if (!String(false) || !Items(2, sizeof(int), false)) return false;
    }
    if (!ReadInt(&count, false)) return false;
    for (int i = 0; i < count; ++i) {
      if (!String(false)) return false;
    }
    // Writes zero counts for the skipped line table, locals and upvalue names, so each function
    // still has every section the loader reads.
    WriteZeroInt();
    WriteZeroInt();
    WriteZeroInt();
    return true;
  }

  const std::string& mIn;
  std::string* mOut;
  size_t mPos = 0;
};

// The lua_dump writer appends each piece to the std::string passed as target; returning 0 lets the
// dump continue.
int CollectChunk(lua_State*, const void* bytes, size_t size, void* target) {
  static_cast<std::string*>(target)->append(static_cast<const char*>(bytes), size);
  return 0;
}

}  // namespace

bool StripBytecode(const std::string& chunk, std::string* stripped) {
  std::string out;
  // The copy goes into a local, so stripped stays untouched when the chunk is rejected.
  if (!TChunkCopier(chunk, &out).Run()) return false;
  stripped->swap(out);
  return true;
}

TScriptCodeHandle LoadScriptCode(const TString& fileName, TString* errorText) {
  if (fileName.IsEmpty()) return TScriptCodeHandle();
  TAssetManager* manager = GetAssetManager();
  if (manager) {
    TAssetHandle cached = manager->FindAsset(fileName);
    // A cached asset of another class falls through to compiling.
    if (cached && cached->IsKindOf(TScriptCode::GetClassId())) return std::static_pointer_cast<TScriptCode>(cached);
  }
  const int32_t optionStart = fileName.FindChar('?');
  const TString plainName = optionStart < 0 ? fileName : fileName.Substring(0, optionStart);

  lua_State* L = luaL_newstate();
  if (!L) return TScriptCodeHandle();
  lua_pushcfunction(L, &luaopen_package);
  lua_pushstring(L, LUA_LOADLIBNAME);
  lua_call(L, 1, 0);
  std::string chunk;
  std::string stripped;
  const bool compiled = LoadScriptFile(L, plainName) == 0;
  if (compiled) {
    lua_dump(L, &CollectChunk, &chunk);
  } else if (errorText) {
    const char* message = lua_tostring(L, -1);
    *errorText = message ? message : "";
  }
  lua_close(L);

  if (!compiled) {
    // Caching an empty handle under the name records the failure.
    if (manager) manager->AddAsset(plainName, TAssetHandle(), false);
    return TScriptCodeHandle();
  }
  // An unparsable dump is kept as compiled, debug information included.
  if (!StripBytecode(chunk, &stripped)) stripped.swap(chunk);
  auto code = std::make_shared<TScriptCode>(stripped.data(), static_cast<int32_t>(stripped.size()));
  if (manager) manager->AddAsset(plainName, code, false);
  return code;
}

}  // namespace TL50
