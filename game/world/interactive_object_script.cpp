// The interactive objects' script functions on process-wide data:
// "GetLastUsedItem" answers the last item used on any object (in any room),
// "DEBUG_WRITE" takes a text and does nothing with it.
#include <lua.hpp>

#include "core/script/script_binding.h"
#include "game/world/interactive_object.h"

namespace TL50 {

namespace {

TString LastUsedItemFunction() { return TInteractiveObject::GetLastUsedItem(); }

void DebugWriteFunction(TString /*text*/) {}

}  // namespace

void RegisterInteractiveObjectFunctions(lua_State* L) {
  if (L == nullptr) return;
  RegisterScriptFunction(L, "GetLastUsedItem", &LastUsedItemFunction);
  RegisterScriptFunction(L, "DEBUG_WRITE", &DebugWriteFunction);
}

}  // namespace TL50
