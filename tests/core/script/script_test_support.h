// Shared fixture of the script tests: a fresh log to read back, script files
// served from memory through the file API, and the "nojit" switch.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/script/script.h"
#include "core/script/script_libs.h"
#include "core/settings/global_settings.h"

namespace TL50 {

class ScriptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/trellis_script_XXXXXX";
    mFolder = mkdtemp(pattern);
    SetLogDirectory(mFolder.c_str());
  }

  void TearDown() override {
    SetLogDirectory(nullptr);
    for (const auto& file : mFiles) RegisterMemoryFile(TString(file.first.c_str()), nullptr, 0);
    SetGlobalSetting("nojit", "");
    ResetJitSettingForTests();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  // Serves the text under the name until the test ends.
  void AddFile(const std::string& name, const std::string& text) {
    mFiles[name] = text;
    RegisterMemoryFile(TString(name.c_str()), mFiles[name].data(), static_cast<uint32_t>(text.size()));
  }

  static void SetNoJit(bool on) {
    SetGlobalSetting("nojit", on ? "1" : "0");
    ResetJitSettingForTests();
  }

  std::string LogText() const {
    std::ifstream in(mFolder + "/logfile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::string Global(TScript& script, const char* name) { return script.GetGlobalString(name).CStr(); }

  std::string mFolder;
  std::map<std::string, std::string> mFiles;
};

}  // namespace TL50
