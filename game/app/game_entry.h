// The game's side of start-up and of the frame loop: the start-up settings,
// the metrics definitions, and the five callbacks the engine's main entry
// calls on the main thread (init once, then events, frame steps and frames,
// then shut-down once).
#pragma once

#include "core/window/input_event.h"

namespace TL50 {

// The program: the settings file, the start-up settings, then the engine's
// main entry with the callbacks below; the process's exit code.
int GameMain(const char* commandLine);

// Registers the Speex sounds and writes the game's start-up settings over
// what the settings file gave ("encryptionkey" is the settings file's own).
void SetupGameSettings();
// The play-metrics blocks, as name/value pairs to the game state.
void DefineGameMetrics();

// The application object, the display, the game singletons, the window
// types, the main script "scripts/mainloop.lua", the console and the
// script libraries. Always true.
bool GameInit(const char* commandLine);
// The quit request, the full-screen preference and the focus-loss pause,
// then the console and the window manager. Always true.
bool GameHandleEvent(TInputEvent* event);
void GameDraw();
// The window manager's step, then the preferences' deferred commit (a
// change waits at most about a second for the file). The main script runs
// the game: once it is
// missing, cannot run, ends in an error or ends without having asked to
// quit, the program ends with exit code 1 and a line on stderr and in the
// log.
void GameUpdate(float elapsedSeconds);
// Deletes what GameInit made.
void GameShutdown();

}  // namespace TL50
