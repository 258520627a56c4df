// ambervale: the game. Its arguments, joined by spaces, are the engine's
// command line; it runs from its own folder, where "assets" holds the
// game's content.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/app/game_entry.h"

namespace {

void EnterProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return;
  path[length] = 0;
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return;
  *slash = 0;
  if (chdir(path) != 0) std::fprintf(stderr, "ambervale: cannot enter %s\n", path);
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  EnterProgramFolder();
  return TL50::GameMain(commandLine.c_str());
}
