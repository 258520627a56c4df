// trellis-demo: the engine on the demo asset tree (the "assets" folder
// beside the program).
//
//   trellis-demo [--frames N] [--report-first-frame] [engine options...]
//
// --frames N quits after N frames; --report-first-frame prints a line once
// the first frame is out. Everything else is the engine's command line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/settings/global_settings.h"
#include "platform/main/engine_main.h"
#include "tools/test_game/test_game.h"

namespace {

// Runs from the program's folder, so "::assets/settings.xml" and the asset
// tree are found wherever the program is started from.
void EnterProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return;
  path[length] = 0;
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return;
  *slash = 0;
  if (chdir(path) != 0) std::fprintf(stderr, "trellis-demo: cannot enter %s\n", path);
}

}  // namespace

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

  EnterProgramFolder();
  TL50::LoadGlobalSettings();
  // The game's own start-up registers the Speex sounds (voice lines).
  TL50::EnableSpeexSounds();
  return TL50::EngineMain(commandLine.c_str(), TrellisDemo::DemoInit, TrellisDemo::DemoEvent,
                          TrellisDemo::DemoDraw, TrellisDemo::DemoUpdate,
                          TrellisDemo::DemoShutdown, false);
}
