// The one function through which a game hands control to the engine.
//
// Before calling it the game loads the global settings
// (LoadGlobalSettings, which reads "::assets/settings.xml" of the current
// folder) and writes its own start-up settings. EngineMain then reads the
// command line, builds the platform data and the engine object, the
// renderer and the sound manager, loads the plug-in modules, calls init,
// runs the frame loop until a quit and tears everything down. Main thread
// only.
#pragma once

#include "platform/platform_data.h"

namespace TL50 {

// Returns the process's exit code: the shell's (0 after a normal end; not 0
// without a display, when neither init nor shutdown is called), 0 at once
// when another instance of the program runs (its window comes to the front),
// -1 at once when "-wnd=" names no window. init false skips the frame loop;
// shutdown is called either way. allowSeveralInstances lets this copy run
// beside another (so do "-wnd=" and "--multiple"). While it runs, SIGINT and
// SIGTERM are close requests (see close_signals.h).
int EngineMain(const char* commandLine, TGameInitCallback init, TGameEventCallback event,
               TGameDrawCallback draw, TGameUpdateCallback update, TGameShutdownCallback shutdown,
               bool allowSeveralInstances);

// Registers the Speex sound data source under "spx"; the game may call it
// before EngineMain.
void EnableSpeexSounds();

}  // namespace TL50
