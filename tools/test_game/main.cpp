// trellis-demo: the engine on the demo asset tree (the "assets" folder
// beside the program).
//
//   trellis-demo [--frames N] [--report-first-frame] [engine options...]
//
// --frames N quits after N frames; --report-first-frame prints a line once
// the first frame is out. Everything else is the engine's command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/settings/global_settings.h"
#include "platform/main/engine_main.h"
#include "platform/main/program_folder.h"
#include "tools/test_game/test_game.h"

int main(int argc, char** argv) {
  TrellisDemo::TDemoOptions options;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      options.frames = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--report-first-frame") == 0) {
      options.reportFirstFrame = true;
    } else {
      if (!commandLine.empty()) commandLine += ' ';
      commandLine += argv[i];
    }
  }
  TrellisDemo::SetDemoOptions(options);

  TL50::EnterProgramFolder("trellis-demo");
  TL50::LoadGlobalSettings();
  // The game's own start-up registers the Speex sounds (voice lines).
  TL50::EnableSpeexSounds();
  return TL50::EngineMain(commandLine.c_str(), TrellisDemo::DemoInit, TrellisDemo::DemoEvent,
                          TrellisDemo::DemoDraw, TrellisDemo::DemoUpdate,
                          TrellisDemo::DemoShutdown, false);
}
