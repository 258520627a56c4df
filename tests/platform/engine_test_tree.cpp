/*
 * Builds a throwaway folder tree under /tmp for one test, makes it the working folder, points HOME
 * and the two XDG variables into it, and fills the global settings with the start-up facts. The
 * constructor first saves the previous working folder and each variable's old value or absence.
 * The destructor uses them to restore or unset everything before it removes the whole tree. Write
 * and CopyPlugin are static and create parent folders first.
 */
#include "tests/platform/engine_test_tree.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace fs = std::filesystem;

namespace {

// The index order matches the values array in the constructor and the indices of mPreviousEnv and
// mHadEnv.
const char* const kEnvNames[3] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

}  // namespace

TEngineTestTree::TEngineTestTree() {
  char pattern[] = "/tmp/trellis-engine-XXXXXX";
  // mkdtemp fills in the XXXXXX of the buffer in place and returns it; mRoot copies the text
  // before the stack buffer goes away.
  mRoot = mkdtemp(pattern);
  mProgram = mRoot + "/program/";
  fs::create_directories(mProgram + "assets");
  fs::create_directories(mRoot + "/home");
  mPreviousFolder = fs::current_path().string();
  fs::current_path(mProgram);
  const std::string values[3] = {mRoot + "/home", mRoot + "/home/share", mRoot + "/home/config"};
  for (int i = 0; i < 3; ++i) {
    const char* previous = getenv(kEnvNames[i]);
    // A separate flag tells an unset variable from one set to empty text, so the destructor unsets
    // the first rather than setting it to "".
    mHadEnv[i] = previous != nullptr;
    if (previous != nullptr) mPreviousEnv[i] = previous;
    setenv(kEnvNames[i], values[i].c_str(), 1);
  }
  // Clearing before writing keeps settings and assets left by an earlier test out of this one.
  ClearGlobalSettings();
  ClearAssetMap();
  WriteStartupSettings();
}

TEngineTestTree::~TEngineTestTree() {
  SetLogDirectory(nullptr);
  ClearGlobalSettings();
  ClearAssetMap();
  SetDataFolders("", "", "");
  fs::current_path(mPreviousFolder);
  for (int i = 0; i < 3; ++i) {
    if (mHadEnv[i]) {
      setenv(kEnvNames[i], mPreviousEnv[i].c_str(), 1);
    } else {
      unsetenv(kEnvNames[i]);
    }
  }
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(mRoot, ignored);
}

std::string TEngineTestTree::UserFolder() const {
  // This matches XDG_DATA_HOME, which the constructor set to mRoot + "/home/share".
  return mRoot + "/home/share/Halvorn/" + kGameName;
}

void TEngineTestTree::Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void TEngineTestTree::CopyPlugin(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  fs::copy_file(TRELLIS_TEST_PLUGIN, path, fs::copy_options::overwrite_existing);
}

void TEngineTestTree::WriteStartupSettings() const {
  SetGlobalSetting("programdir", mProgram.c_str());
  SetGlobalSetting("exepath", (mProgram + "game").c_str());
  SetGlobalSetting("startupdir", mProgram.c_str());
  SetGlobalSetting("gamename", kGameName);
  SetGlobalSetting("windowtitle", "Engine Test Window");
}

}  // namespace TL50
