#include "tools/test_game/demo_console.h"

#include "core/console/lua_console.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

// One console for the process, as the game keeps it.
TLuaConsole gConsole;

}  // namespace

void DemoConsoleInit() { gConsole.Init(768, 576); }

bool DemoConsoleEvent(const TInputEvent& event) { return gConsole.HandleEvent(event); }

void DemoConsoleShutdown() { gConsole.Shutdown(); }

}  // namespace TrellisDemo
