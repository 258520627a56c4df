#include "game/hud/hud_script.h"

#include <lua.hpp>

#include "core/base/debug_log.h"
#include "core/script/script_message.h"
#include "core/task/task.h"
#include "core/window/window.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"

namespace TL50 {

uint32_t HudNow() { return GetTaskPlatformTime(); }

std::unique_ptr<TLuaFunction> GetStyleFunction(TWindowStyle& style, const char* key, const TWindow& window) {
  std::unique_ptr<TLuaFunction> function(style.GetFunction(key));
  if (!function) return nullptr;
  lua_State* L = function->GetState();
  TLuaStackGuard guard(L);
  function->Push();
  if (lua_type(L, -1) == LUA_TFUNCTION) return function;
  WriteLogLine(TString::Format("%s[%s]: \"%s\" is no function; it is ignored", window.GetClassName(),
                               window.GetName().CStr(), key));
  return nullptr;
}

std::unique_ptr<TLuaTable> GetStyleTable(TWindowStyle& style, const char* key, const TWindow& window) {
  std::unique_ptr<TLuaTable> table(style.GetTable(key));
  if (!table) return nullptr;
  lua_State* L = table->GetState();
  TLuaStackGuard guard(L);
  table->Push();
  if (lua_istable(L, -1)) return table;
  WriteLogLine(TString::Format("%s[%s]: \"%s\" is no table; it is ignored", window.GetClassName(),
                               window.GetName().CStr(), key));
  return nullptr;
}

TString HudTableText(const TString& label, const TString& argument) {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr || manager->GetHost() == nullptr) return label;
  const TString arguments[5] = {argument};
  return manager->GetHost()->GetString(label, arguments);
}

void PostHudCommand(const char* prefix, const TString& name, TLuaFunction* command) {
  if (command == nullptr) return;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  manager->OnScriptMessage(new TMessage(kCommandOnly, TString(prefix).Concat(name), nullptr), command);
}

}  // namespace TL50
