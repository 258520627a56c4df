/*
 * Binds the platform's script-facing functions to a Lua state. Four of the bound functions are
 * thin wrappers that look up the engine object on every call, so they are safe to register before
 * it exists and to call after it is gone. The two settings functions are bound directly.
 */
#include "platform/engine/platform_script_functions.h"

#include "core/script/script_binding.h"
#include "core/settings/global_settings.h"
#include "platform/engine/platform.h"

namespace TL50 {

namespace {

uint32_t ScriptGetTimer() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr ? platform->GetTimer() : 0;
}

// Without an engine object the lower bound is answered, so RandRange(3, 9) gives 3.
int32_t ScriptRandRange(int32_t a, int32_t b) {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr ? platform->RandRange(a, b) : a;
}

float ScriptRandFloat() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr ? platform->RandFloat() : 0.0f;
}

bool ScriptStringToClipboard(const TString& text) {
  TPlatform* platform = TPlatform::GetInstance();
  return platform != nullptr && platform->StringToClipboard(text);
}

}  // namespace

// Each registration overwrites any global of the same name already in L.
void RegisterPlatformScriptFunctions(lua_State* L) {
  RegisterScriptFunction(L, "GetTimer", &ScriptGetTimer);
  RegisterScriptFunction(L, "GetConfig", &GetConfig);
  RegisterScriptFunction(L, "IsEnabled", &IsEnabled);
  RegisterScriptFunction(L, "RandRange", &ScriptRandRange);
  RegisterScriptFunction(L, "RandFloat", &ScriptRandFloat);
  RegisterScriptFunction(L, "StringToClipboard", &ScriptStringToClipboard);
}

}  // namespace TL50
