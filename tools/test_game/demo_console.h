// The test game's developer console: made once the window script runs,
// offered every event before the window manager. It exists only in cheat
// mode; F4 shows and hides it.
#pragma once

#include "core/window/input_event.h"

namespace TrellisDemo {

void DemoConsoleInit();
// True when the console took the event.
bool DemoConsoleEvent(const TL50::TInputEvent& event);
void DemoConsoleShutdown();

}  // namespace TrellisDemo
