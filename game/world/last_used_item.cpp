/*
 * Holds the last used item's name in one function-local string that starts empty, is replaced by
 * SetLastUsedItem and is returned as a copy by GetLastUsedItem.
 */
#include "game/world/last_used_item.h"

#include "core/script/script_binding.h"

namespace TL50 {

namespace {

TString& LastUsedItem() {
  static TString item("");
  return item;
}

void DebugWrite(const TString& /*text*/) {}

}  // namespace

TString GetLastUsedItem() { return LastUsedItem(); }

void SetLastUsedItem(const TString& name) { LastUsedItem() = name; }

void RegisterLastUsedItemFunctions(lua_State* L) {
  if (L == nullptr) return;
  RegisterScriptFunction(L, "GetLastUsedItem", &GetLastUsedItem);
  // The text passed to "DEBUG_WRITE" is discarded.
  RegisterScriptFunction(L, "DEBUG_WRITE", &DebugWrite);
}

}  // namespace TL50
