/*
 * Implements the temporary tree used by the file tests. The constructor makes a fresh folder under
 * /tmp, enters it as the working folder, resets the file layer and logs into log below the root.
 * The destructor undoes these steps in reverse order and then removes the tree. CountLogLines and
 * ReadWholeFile read files back whole for the tests.
 */
#include "tests/core/file/file_test_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/file/folders.h"

namespace TL50 {

namespace {

// Clears the asset map, applies the filter -*, leaves pre-release mode and unsets every data
// folder, so no test sees another test's state.
void ResetFileLayer() {
  ClearAssetMap();
  ParseAssetFilter("-*", true);
  SetPreReleaseMode(false);
  SetDataFolders("", "", "");
}

}  // namespace

TFileTestTree::TFileTestTree() {
  char pattern[] = "/tmp/trellis_file_test.XXXXXX";
  if (mkdtemp(pattern) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  mRoot = pattern;
  // The previous working folder is kept for the destructor to restore. From here on, the tests' ::
  // names resolve from the root.
  mPreviousFolder = std::filesystem::current_path().string();
  std::filesystem::current_path(mRoot);
  ResetFileLayer();
  SetLogDirectory(Path("log").c_str());
}

TFileTestTree::~TFileTestTree() {
  // Logging is stopped and the file layer reset while the root still exists. Only after returning
  // to the previous folder is the tree removed, with errors ignored.
  SetLogDirectory(nullptr);
  ResetFileLayer();
  std::filesystem::current_path(mPreviousFolder);
  std::error_code ignored;
  std::filesystem::remove_all(mRoot, ignored);
}

void TFileTestTree::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void TFileTestTree::MakeFolder(const std::string& relative) const {
  std::filesystem::create_directories(Path(relative));
}

int TFileTestTree::CountLogLines(const std::string& text) const {
  std::istringstream log(ReadWholeFile(Path("log/logfile.txt")));
  int count = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.find(text) != std::string::npos) ++count;
  }
  return count;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace TL50
