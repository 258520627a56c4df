// A fixture for animation tests: a fresh file tree (for animation files and
// the log), the process's asset manager with its loader, a platform timer
// set by hand, and a script that ran the keyframe functions, installed as
// the script Lua keyframes run in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/anim/keyframe_script.h"
#include "core/asset/asset_manager.h"
#include "core/file/asset_map.h"
#include "core/image/png_image.h"
#include "core/script/script.h"
#include "core/settings/global_settings.h"
#include "core/texture/animated_texture.h"
#include "tests/core/anim/memory_texture_data.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/task/fake_time.h"

namespace TL50 {

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GetAssetManager(), &mManager); }
  void TearDown() override {
    SetKeyFrameScriptSource(nullptr);
    SetGlobalSetting("animreadoldscript", "");
  }

  // A file of the assets tree, found by its name from now on.
  void Write(const std::string& name, const std::string& text) {
    mTree.Write("assets/" + name, text);
    BuildAssetMap();
  }
  int LogLines(const char* text) const { return mTree.CountLogLines(text); }

  // A width x height PNG of the assets tree: opaque, in one colour.
  void WriteImage(const std::string& name, int32_t width, int32_t height, uint32_t color = 0xFF808080u) {
    const std::vector<uint32_t> pixels(size_t(width) * size_t(height), color);
    mTree.Write("assets/" + name, "");  // "::" names only files that exist
    ASSERT_TRUE(SavePng(("::assets/" + name).c_str(), pixels.data(), width, height, width * 4)) << name;
    BuildAssetMap();
  }

  // The animated texture of a file, loaded.
  TAnimatedTextureHandle Load(const std::string& name) { return GetAnimatedTexture(name.c_str(), true); }

  // Makes the keyframe script and installs it.
  TScript& UseScript() {
    mScript = std::make_unique<TScript>();
    EXPECT_TRUE(InstallKeyFrameFunctions(*mScript));
    TScript* script = mScript.get();
    SetKeyFrameScriptSource([script] { return script; });
    return *mScript;
  }

  TFileTestTree mTree;
  TMemoryTextureStorage mStorage;
  TFakeTaskTime mTime;
  TAssetManager mManager;
  std::unique_ptr<TScript> mScript;
};

}  // namespace TL50
