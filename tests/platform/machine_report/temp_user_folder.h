// A fresh folder behind the "user:", "common:" and "desktop:" prefixes for
// the length of a test; removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/file/asset_map.h"
#include "core/file/folders.h"

namespace TL50 {

class TTempUserFolder {
 public:
  TTempUserFolder() {
    char pattern[] = "/tmp/trellis_platform_test.XXXXXX";
    if (mkdtemp(pattern) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    mPath = pattern;
    SetDataFolders(mPath.c_str(), mPath.c_str(), mPath.c_str());
  }
  ~TTempUserFolder() {
    ClearAssetMap();  // names resolved into this folder
    SetDataFolders("", "", "");
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  TTempUserFolder(const TTempUserFolder&) = delete;
  TTempUserFolder& operator=(const TTempUserFolder&) = delete;

  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

}  // namespace TL50
