// The demo tree's content for the game's tests that play it in process:
// its string table and the folders asked for, copied from the demo tree
// beside the game program into the run's program folder.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/core/file/file_test_tree.h"
#include "tests/game/app/game_run.h"

namespace TL50 {

inline void CopyDemoContent(const TGameRun& game, std::initializer_list<const char*> folders) {
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(TRELLIS_GAME_PROGRAM).parent_path() / "assets";
  game.WriteAsset("strings.xml", ReadWholeFile((demo / "strings.xml").string()));
  for (const char* folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(demo / folder)) {
      if (!entry.is_regular_file()) continue;
      game.WriteAsset(fs::relative(entry.path(), demo).string(), ReadWholeFile(entry.path().string()));
    }
  }
}

}  // namespace TL50
