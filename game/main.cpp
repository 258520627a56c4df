// ambervale: the game. Its arguments, joined by spaces, are the engine's
// command line; it runs from its own folder, where "assets" holds the
// game's content.
#include <string>

#include "game/app/game_entry.h"
#include "platform/main/program_folder.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  TL50::EnterProgramFolder("ambervale");
  return TL50::GameMain(commandLine.c_str());
}
