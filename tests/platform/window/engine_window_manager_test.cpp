// The window system behind the engine object's interface.
#include "platform/window/engine_window_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/asset/asset_kinds.h"
#include "core/file/asset_map.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "core/window/screen.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "tests/core/asset/asset_test_support.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

TEST(EngineWindowManagerTest, MakesTheScriptAndOneRootScreenAndAnswersItsRectangle) {
  // The renderer instance is destroyed before and after, so the engine starts without one and
  // leaves none behind.
  TRenderer::DestroyInstance();
  {
    // For as long as the engine lives its manager is the global window manager; once the scope
    // ends the global is null again.
    TEngineWindowManager engine;
    EXPECT_EQ(GetWindowManager(), &engine.GetManager());
    EXPECT_EQ(engine.GetWindowScriptState(), nullptr);
    engine.CreateWindowScript();
    ASSERT_NE(engine.GetWindowScriptState(), nullptr);
    EXPECT_EQ(engine.GetManager().GetScript(), engine.GetScript());

    engine.EnsureRootScreen(320, 200);
    TScreen* screen = engine.GetManager().GetScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 320);
    // The root screen is made only once; a later call with another size keeps the same screen.
    engine.EnsureRootScreen(640, 480);
    EXPECT_EQ(engine.GetManager().GetScreen(), screen);

    EXPECT_EQ(engine.GetManager().GetTopModal(), screen);
    EXPECT_FALSE(engine.IsMouseInputBlocked());

    // Without a string table keys come back as they are; a list or a sound
    // that does not exist loads and plays nothing.
    ASSERT_TRUE(engine.GetScript()->DoLuaString("s = GetString('#x') .. GetString('menu.title'); Load('list'); "
                                                "PlaySound('click'); movie = tostring(_StartMovie('m.swf', true, true))"));
    // With no string table, '#x' comes back without its leading '#' and 'menu.title' comes back
    // unchanged.
    EXPECT_STREQ(engine.GetScript()->GetGlobalString("s").CStr(), "xmenu.title");
    EXPECT_STREQ(engine.GetScript()->GetGlobalString("movie").CStr(), "false");
    // The missing list adds nothing to load, so progress stays complete.
    EXPECT_FLOAT_EQ(engine.GetManager().GetLoadProgress(), 1.0f);
    engine.CloseAll();
    EXPECT_EQ(engine.GetManager().GetScreen(), nullptr);
  }
  EXPECT_EQ(GetWindowManager(), nullptr);
  TRenderer::DestroyInstance();
}

// An asset whose load state only the test sets.
class TGateAsset : public TAsset {};

// Sets the asset loader delay to 0 and makes every .bin asset a gate asset, whose load state only
// the test changes, so progress can be stepped by hand.
class EngineWindowServicesTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    TRenderer::DestroyInstance();
    SetGlobalSetting("assetloaderdelay", "0");
    Register("bin", [](const TString&) -> TAssetHandle { return std::make_shared<TGateAsset>(); });
    mEngine = std::make_unique<TEngineWindowManager>();
    mEngine->CreateWindowScript();
  }
  void TearDown() override {
    mEngine.reset();
    TRenderer::DestroyInstance();
    SetGlobalSetting("assetloaderdelay", "");
    AssetTest::TearDown();
  }

  bool Run(const std::string& text) { return mEngine->GetScript()->DoLuaString(text.c_str()); }
  float Progress() { return mEngine->GetManager().GetLoadProgress(); }

  std::unique_ptr<TEngineWindowManager> mEngine;
};

TEST_F(EngineWindowServicesTest, LoadRunsAnAssetListAndUnloadLetsItGo) {
  mTree.Write("assets/data/large.bin", std::string(3000, 'L'));
  mTree.Write("assets/data/small.bin", std::string(1000, 's'));
  mTree.Write("assets/lists/data.lua", "Data = { \"data/*\" }");
  BuildAssetMap();

  ASSERT_TRUE(Run("Load('lists/data.lua', 'Data')"));
  EXPECT_FLOAT_EQ(Progress(), 0.0f);
  mManager.FindAsset("data/large.bin")->SetLoadState(kAssetLoaded);
  // Progress is weighed by file size: the 3000-byte file of the 4000 bytes listed is loaded,
  // giving 0.75.
  EXPECT_FLOAT_EQ(Progress(), 0.75f);
  ASSERT_TRUE(Run("Unload('lists/data.lua', 'Data')"));
  EXPECT_FLOAT_EQ(Progress(), 1.0f) << "an unloaded list is no longer counted";

  // A missing list file or table loads nothing and says so.
  ASSERT_TRUE(Run("Load('lists/none.lua', 'Data'); Load('lists/data.lua', 'Other')"));
  EXPECT_FLOAT_EQ(Progress(), 1.0f);
  // One log line comes from each of the two failing loads, the missing file and the missing table.
  EXPECT_EQ(LogLines("did not run through"), 2);
}

TEST_F(EngineWindowServicesTest, PlaySoundPlaysOnceWithoutAnOwner) {
  TSoundBuildersInstalled builders;
  TMixerSoundManager device;
  const std::string tone = SoundFixture("sine_mono.ogg").CStr();
  // The fixture tone makes one sound instance and the missing sound makes none.
  ASSERT_TRUE(Run("PlaySound('" + tone + "'); PlaySound('sfx/no_such_sound')"));
  EXPECT_EQ(device.manager->GetInstanceCount(), 1u);
  int peak = 0;
  // The sound is mixed over four periods, servicing the instances and advancing the time by 23
  // between them, and the loudest peak of these periods is kept.
  for (int period = 0; period < 4; ++period) {
    peak = std::max(peak, Peak(device.Mix()));
    device.manager->ServiceInstances();
    device.Time().Advance(23);
  }
  EXPECT_GT(peak, 0) << "the sound is heard";
}

}  // namespace
}  // namespace TL50
