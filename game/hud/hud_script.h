// Small pieces the HUD windows share: the clock their fades and time-outs
// read, the functions of their styles, and the commands they hand to the
// window script.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"

namespace TL50 {

class TWindow;
class TWindowStyle;

// The platform timer in milliseconds (the clock tests step by hand).
uint32_t HudNow();

// The style's value under the key when it is a function; null when the key
// is absent, and null with a log line when it holds something else.
std::unique_ptr<TLuaFunction> GetStyleFunction(TWindowStyle& style, const char* key, const TWindow& window);

// The style's value under the key when it is a table; null when the key is
// absent, and null with a log line when it holds something else.
std::unique_ptr<TLuaTable> GetStyleTable(TWindowStyle& style, const char* key, const TWindow& window);

// The string table's text of the label (through the window host), with the
// argument for its first placeholder; the label itself without a host.
TString HudTableText(const TString& label, const TString& argument = TString());

// Hands the command to the window script with a kCommandOnly message named
// prefix + name and no source window; nothing when the command is null.
void PostHudCommand(const char* prefix, const TString& name, TLuaFunction* command);

}  // namespace TL50
