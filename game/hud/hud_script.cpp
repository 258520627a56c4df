/*
 * Holds helpers shared by HUD windows: a clock read from the task platform, and typed lookups of
 * style values that log and reject a value of the wrong Lua type. It also looks up string-table
 * text through the window host, and posts command-only script messages.
 */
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

namespace {

// The style's value when it is of the Lua type; null (logged as no
// "what") when it is of another.
template <class TValue>
std::unique_ptr<TValue> OfLuaType(std::unique_ptr<TValue> value, int type, const char* what, const char* key,
                                  const TWindow& window) {
  // An absent key gives null without a log line; only a value of another type is logged.
  if (!value) return nullptr;
  lua_State* L = value->GetState();
  // The guard undoes the push, so the Lua stack is left as it was on every return path.
  TLuaStackGuard guard(L);
  value->Push();
  if (lua_type(L, -1) == type) return value;
  WriteLogLine(TString::Format("%s[%s]: \"%s\" is no %s; it is ignored", window.GetClassName(),
                               window.GetName().CStr(), key, what));
  return nullptr;
}

}  // namespace

std::unique_ptr<TLuaFunction> GetStyleFunction(TWindowStyle& style, const char* key, const TWindow& window) {
  return OfLuaType(std::unique_ptr<TLuaFunction>(style.GetFunction(key)), LUA_TFUNCTION, "function", key, window);
}

std::unique_ptr<TLuaTable> GetStyleTable(TWindowStyle& style, const char* key, const TWindow& window) {
  return OfLuaType(std::unique_ptr<TLuaTable>(style.GetTable(key)), LUA_TTABLE, "table", key, window);
}

TString HudTableText(const TString& label, const TString& argument) {
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr || manager->GetHost() == nullptr) return label;
  // Only the first of the five arguments is set and the other four are empty, so only the label's
  // first placeholder gets text.
  const TString arguments[5] = {argument};
  return manager->GetHost()->GetString(label, arguments);
}

void PostHudCommand(const char* prefix, const TString& name, TLuaFunction* command) {
  // A null command, or no window manager, means nothing is posted and no message is made.
  if (command == nullptr) return;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  manager->OnScriptMessage(new TMessage(kCommandOnly, TString(prefix).Concat(name), nullptr), command);
}

}  // namespace TL50
