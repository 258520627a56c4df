// The room's full-screen fade (its steps, the notices to the room window,
// the quad it draws) and the Flash loader (its settings rows, and that
// without a Flash player it goes at its next step and runs the room's exit
// command).
#include "game/windows/full_screen_effect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/encryption.h"
#include "core/file/asset_map.h"
#include "core/file/folders.h"
#include "core/render/vertex_array.h"
#include "core/script/lua_wrappers.h"
#include "core/settings/global_settings.h"
#include "game/windows/flash_loader.h"
#include "game/windows/room_window_link.h"
#include "platform/game_state/game_state.h"
#include "tests/core/window/window_test_support.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

// A room window that counts the notices and holds an exit command.
class TFakeRoom : public TProbeWindow, public TRoomWindowLink {
 public:
  using TProbeWindow::TProbeWindow;
  // Counts the fade-in notices, so the tests can check that a room is told only once.
  void OnFadeInDone() override { ++fadedIn; }
  void OnFadeToBlackDone() override { ++fadedOut; }
  // Returns null until a test sets exitCommand.
  TLuaFunction* GetFlashExitCommand() override { return exitCommand.get(); }

  int fadedIn = 0;
  int fadedOut = 0;
  std::unique_ptr<TLuaFunction> exitCommand;
};

class TFakeMiniGameLink : public TMiniGameLink {
 public:
  // The default level is 850. The settings rows write voice levels divided by ten, so 850 becomes
  // "85".
  int32_t GetVoiceLevel() override { return voiceLevel; }
  bool IsHardwareCursorEnabled() override { return hardwareCursor; }
  void DropHeldItem() override { ++drops; }
  int32_t voiceLevel = 850;
  bool hardwareCursor = false;
  int drops = 0;
};

class FullScreenEffectTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
    room_ = Add<TFakeRoom>(dialog_, "room", TRect(0, 0, 640, 480));
    // The effect is a child of the room window, which is how the room receives its fade notices.
    effect_ = new TFullScreenEffect();
    effect_->SetSize(640, 480);
    room_->AddChild(effect_, true);
  }

  // Animation steps until the effect stops animating (at most 200).
  int StepsToEnd() {
    // Starts at 1 to count the final call that returns false. A fade that ends on its first call
    // gives 1, and the loop gives up at 200.
    int steps = 1;
    while (effect_->OnAnimate() && steps < 200) ++steps;
    return steps;
  }

  TModalWindow* dialog_ = nullptr;
  TFakeRoom* room_ = nullptr;
  TFullScreenEffect* effect_ = nullptr;
};

TEST_F(FullScreenEffectTest, FastFadeInStepsOnceAndTellsTheRoomOneStepLaterOnce) {
  // A fast fade-in starts at alpha 1. Its one moving step brings the fader to 0, and the next step
  // tells the room and hides the effect.
  effect_->FadeIn(true);
  EXPECT_NE(effect_->GetAnim(), nullptr);
  EXPECT_NE(effect_->GetFlags() & kWindowVisible, 0u);
  EXPECT_EQ(effect_->GetAlpha(), 1.0f);
  EXPECT_TRUE(effect_->OnAnimate());
  EXPECT_EQ(effect_->GetFader().GetValue(), 0.0f);
  EXPECT_EQ(room_->fadedIn, 0) << "the clear quad is drawn once before the notice";
  EXPECT_FALSE(effect_->OnAnimate());
  EXPECT_EQ(room_->fadedIn, 1);
  EXPECT_EQ(effect_->GetFlags() & kWindowVisible, 0u) << "a faded-in effect hides itself";
  EXPECT_EQ(effect_->GetAlpha(), 0.0f);

  // The room is told once in the effect's life.
  effect_->FadeIn(true);
  // A second fade-in animates again but does not tell the room again.
  for (int i = 0; i < 5; ++i) effect_->OnAnimate();
  EXPECT_EQ(room_->fadedIn, 1);
}

TEST_F(FullScreenEffectTest, SlowFadeInTakesTenStepsThenTheNotice) {
  effect_->FadeIn(false);
  std::vector<float> alphas;
  while (effect_->OnAnimate() && alphas.size() < 50) alphas.push_back(effect_->GetAlpha());
  // A slow fade-in reads 1.0, 0.9 and so on down to 0.1 over ten steps, moving 0.1 each time. The
  // eleventh call returns false after telling the room.
  ASSERT_EQ(alphas.size(), 10u) << "ten moving steps, the eleventh tells the room";
  EXPECT_EQ(alphas.front(), 1.0f) << "the value is read before the step";
  EXPECT_NEAR(alphas.back(), 0.1f, 1e-5);
  EXPECT_EQ(room_->fadedIn, 1);
  EXPECT_EQ(effect_->GetAlpha(), 0.0f);
}

TEST_F(FullScreenEffectTest, FadeOutLeavesTheScreenBlackAndTellsTheRoomOnce) {
  effect_->FadeOut(true);
  EXPECT_EQ(effect_->GetAlpha(), 0.0f);
  // A fast fade to black ends in one step at alpha 1 and stays visible, unlike a fade-in. A slow
  // one takes ten steps.
  EXPECT_EQ(StepsToEnd(), 1);
  EXPECT_EQ(effect_->GetAlpha(), 1.0f);
  EXPECT_EQ(room_->fadedOut, 1);
  EXPECT_NE(effect_->GetFlags() & kWindowVisible, 0u);
  effect_->FadeOut(false);
  EXPECT_EQ(StepsToEnd(), 10);
  EXPECT_EQ(effect_->GetAlpha(), 1.0f);
  EXPECT_EQ(room_->fadedOut, 1) << "a second fade to black does not tell again";

  // Without a room window as parent nobody is told, and nothing breaks.
  auto* loose = new TFullScreenEffect();
  // The loose effect's parent is the dialog, not a room, so nobody is told, and the fade still
  // ends at alpha 1.
  dialog_->AddChild(loose, true);
  loose->FadeOut(true);
  loose->OnAnimate();
  EXPECT_EQ(loose->GetAlpha(), 1.0f);
}

TEST_F(FullScreenEffectTest, DrawsABlackQuadOverThePlayAreaAtItsAlpha) {
  room_->SetSize(100, 50);  // the quad does not follow the window
  effect_->FadeOut(false);
  // A slow fade to black reads 0.0, 0.1 and so on. Before the sixth step the alpha is 0.5.
  for (int i = 0; i < 6; ++i) effect_->OnAnimate();  // alpha 0.5 (read before the sixth step)
  EXPECT_NEAR(effect_->GetAlpha(), 0.5f, 1e-5);
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->SetOption("initcache", "1");  // draws reach the call log
  impl_->ClearCalls();
  ASSERT_TRUE(renderer->BeginDraw());
  effect_->Draw();
  renderer->EndDraw(0);
  ASSERT_EQ(impl_->GetDraws().size(), 1u);
  const TRecordedDraw& draw = impl_->GetDraws()[0];
  // The fan reaches the device as two triangles.
  ASSERT_EQ(draw.vertexCount, 6);
  float right = 0.0f, bottom = 0.0f;
  for (int32_t i = 0; i < draw.vertexCount; ++i) {
    const TSpriteVertex vertex = draw.Vertex<TSpriteVertex>(i);
    right = std::max(right, vertex.position.x);
    bottom = std::max(bottom, vertex.position.y);
    // The alpha is in the top byte of the colour: 0.5 × 255 = 127.5, with a tolerance of 1 for
    // rounding.
    EXPECT_NEAR(double(vertex.color >> 24), 127.5, 1.0);
    EXPECT_EQ(vertex.color & 0xFFFFFFu, 0u) << "black";
  }
  // The quad spans 1024 by 768 whether the room is 100 by 50 or the effect is 640 by 480.
  EXPECT_EQ(right, 1024.0f);
  EXPECT_EQ(bottom, 768.0f);
  EXPECT_EQ(draw.state.blendMode, 0);
}

class FlashLoaderTest : public FullScreenEffectTest {
 protected:
  void SetUp() override {
    FullScreenEffectTest::SetUp();
    // All three data folders point at one user folder under the test's folder, where the loader
    // writes minigame.xml for SettingsFile to read.
    userFolder_ = mFolder / "user";
    std::filesystem::create_directories(userFolder_);
    SetDataFolders(userFolder_.c_str(), userFolder_.c_str(), userFolder_.c_str());
    ClearAssetMap();  // names written by another test lead to its folder
    SetMiniGameLink(&link_);
  }
  void TearDown() override {
    SetMiniGameLink(nullptr);
    SetDataFolders("", "", "");
    ClearAssetMap();
    ClearGlobalSettings();
    FullScreenEffectTest::TearDown();
  }

  // Reads the file as raw bytes, so the comparison sees exactly what was written, line ends
  // included.
  std::string SettingsFile() const {
    std::ifstream in(userFolder_ / "minigame.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Builds one settings row in the written layout. Each key gets the FLASH_ prefix.
  static std::string Row(const char* key, const char* value) {
    return std::string("<Row>\n<Cell><Data>FLASH_") + key + "</Data></Cell>\n<Cell><Data>" + value +
           "</Data></Cell>\n</Row>\n";
  }

  std::filesystem::path userFolder_;
  TFakeMiniGameLink link_;
};

TEST_F(FlashLoaderTest, SettingsRows) {
  const struct {
    bool muted;
    int32_t voice;
    bool hardware;
    bool cheat;
    std::string rows;
  } cases[] = {
      {false, 850, false, false, Row("voxVolume", "85") + Row("showCustomCursor", "true") + Row("filePath", "m.swf")},
      {false, 1000, true, false, Row("voxVolume", "100") + Row("showCustomCursor", "false") + Row("filePath", "m.swf")},
      {true, 1000, false, false, Row("voxVolume", "0") + Row("showCustomCursor", "true") + Row("filePath", "m.swf")},
      {false, 7, false, true,
       Row("voxVolume", "0") + Row("showCustomCursor", "true") + Row("filePath", "m.swf") +
           Row("enableTimeMarker", "true")},
  };
  for (const auto& c : cases) {
    // Voice levels are written as tenths, whole numbers only: 850 gives 85, 1000 gives 100 and 7
    // gives 0. Muted gives 0. A hardware cursor turns showCustomCursor off, and cheat mode adds
    // the time-marker row last.
    EXPECT_EQ(TFlashLoader::BuildSettingsRows("m.swf", c.muted, c.voice, c.hardware, c.cheat).CStr(), c.rows);
  }
}

TEST_F(FlashLoaderTest, WithoutFlashTheLoaderWritesItsSettingsAndGoesAtItsNextStep) {
  // Cheat mode: this computer's cheat code.
  SetGlobalSetting("encryptionkey", "a-test-key");
  // The cheat code is the computer id encrypted with the key, and the check on the next line needs
  // exactly this match.
  SetGlobalSetting("computerid", "ABCDEFGHIJKLMNOP");
  SetGlobalSetting("cheatcode", TEncryption("a-test-key").EncryptString("ABCDEFGHIJKLMNOP"));
  ASSERT_TRUE(IsEnabled("cheatmode"));
  link_.voiceLevel = 1000;
  // Defines the exit function and the two queue tables that posting the exit command fills.
  Run("function OnExit() end gCommandQueue = {} gMessageQueue = {}");
  lua_State* L = script_->GetLuaState();
  lua_getglobal(L, "OnExit");
  // lua_getglobal leaves OnExit on the stack, and the TLuaFunction is built from that value.
  room_->exitCommand = std::make_unique<TLuaFunction>(L);

  auto* loader = new TFlashLoader();
  EXPECT_STREQ(loader->GetName().CStr(), "FlashLoader");
  room_->AddChild(loader, true);
  // Load only starts the animation. The settings are written at the first step.
  loader->Load("flash/minigame_01.swf");
  ASSERT_NE(loader->GetAnim(), nullptr);

  // The first step writes the settings, fails to start the movie and
  // finishes: taken out, queued for deletion, the exit command posted.
  EXPECT_TRUE(loader->OnAnimate());
  // The held item is dropped once, at that first step.
  EXPECT_EQ(link_.drops, 1);
  EXPECT_EQ(SettingsFile(), Row("voxVolume", "100") + Row("showCustomCursor", "true") +
                                Row("filePath", "flash/minigame_01.swf") + Row("enableTimeMarker", "true"));
  // The loader has taken itself out of the room but is not yet deleted. Deletion happens at
  // DestroyPendingWindows.
  EXPECT_EQ(room_->FindWindow("FlashLoader", -1), nullptr);
  EXPECT_TRUE(manager_->IsPendingDestruction(loader));
  loader->Finish();  // the quit path finishing it again does nothing
  manager_->DestroyPendingWindows();
  // The exit command waits in the script's queues with its message.
  Run("gQueued = tostring(#gCommandQueue) .. ' ' .. tostring(gCommandQueue[1] == OnExit) .. ' ' .."
      " tostring(#gMessageQueue)");
  // One command queued, it is OnExit, and one message goes with it.
  EXPECT_EQ(Global("gQueued"), "1 true 1");
}

TEST_F(FlashLoaderTest, TheGameStatesMuteSilencesTheMovie) {
  TQuietGameStateInstalled gameState;
  // A mute of 1 in the game state writes voxVolume 0, even with the link's voice level at 850.
  TGameState::GetInstance()->SetStateInt("mute", 1);
  auto* loader = new TFlashLoader();
  room_->AddChild(loader, true);
  loader->Load("flash/m.swf");
  loader->OnAnimate();
  EXPECT_EQ(SettingsFile(), Row("voxVolume", "0") + Row("showCustomCursor", "true") + Row("filePath", "flash/m.swf"));
  manager_->DestroyPendingWindows();
}

TEST_F(FlashLoaderTest, ALoaderOutsideARoomFinishesWithoutACommand) {
  auto* loader = new TFlashLoader();
  dialog_->AddChild(loader, true);
  loader->Load("flash/cutscene.swf");
  loader->OnAnimate();
  EXPECT_EQ(dialog_->FindWindow("FlashLoader", -1), nullptr);
  manager_->DestroyPendingWindows();
  // Outside a room there is no exit command, so the loader still removes itself but posts no
  // message.
  EXPECT_EQ(manager_->GetQueuedMessageCount(), 0u);
}

}  // namespace
}  // namespace TL50
