// A program folder for benchmarks that run the engine's main entry: an
// "assets" folder (empty until the benchmark fills it) and a home for the
// user data, in /tmp for the whole run, entered as the working folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/settings/global_settings.h"

namespace TL50 {

class TBenchProgram {
 public:
  // tag names the folder ("/tmp/trellis_<tag>_XXXXXX") and the game.
  TBenchProgram(const char* tag, const char* gameName) : mGameName(gameName) {
    std::string pattern = std::string("/tmp/trellis_") + tag + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    mRoot = pattern;
    std::filesystem::create_directories(mRoot / "assets");
    std::filesystem::create_directories(mRoot / "home");
    setenv("HOME", (mRoot / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (mRoot / "home").c_str(), 1);
    std::filesystem::current_path(mRoot);
  }
  ~TBenchProgram() {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }
  TBenchProgram(const TBenchProgram&) = delete;
  TBenchProgram& operator=(const TBenchProgram&) = delete;

  std::filesystem::path GetAssets() const { return mRoot / "assets"; }

  // What the game's start-up sets before the main entry.
  void WriteSettings() const {
    const std::string folder = mRoot.string() + "/";
    SetGlobalSetting("programdir", folder.c_str());
    SetGlobalSetting("exepath", (folder + "bench").c_str());
    SetGlobalSetting("gamename", mGameName.c_str());
    SetGlobalSetting("windowtitle", mGameName.c_str());
  }

 private:
  std::filesystem::path mRoot;
  std::string mGameName;
};

}  // namespace TL50
