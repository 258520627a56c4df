// The hint charge window: its layers follow the hint timer's steps, the
// filled and emptied commands run once per transition, the glow and the
// indicator follow the charge, and its script functions stop reaching it
// once it is gone.
#include "game/hud/hint_timer_window.h"

#include "core/window/image.h"
#include "game/windows/hint_timer.h"
#include "game/world/game_progress.h"
#include "tests/game/app/game_run.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {
namespace {

constexpr const char kCommands[] =
    "onfilled = function() return 'filled' end, onemptied = function() return 'emptied' end";

class HintTimerWindowTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    THintTimer::CreateInstance();
    TGameProgress::CreateInstance();
    script_->RegisterWindowType("HintTimer", &THintTimerWindow::Create);
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
    Build<TProbeWindow>("Probe{ name = 'hint_btn_outerglow', w = 5, h = 5 }", "hint_btn_outerglow");
    glow_ = dialog_->FindWindow("hint_btn_outerglow", -1);
  }
  void TearDown() override {
    TGameProgress::DestroyInstance();
    THintTimer::DestroyInstance();
    HudFixture::TearDown();
  }

  THintTimerWindow* MakeHint(const char* name, const std::string& fields) {
    return Build<THintTimerWindow>(std::string("HintTimer{ name = '") + name + "', " + fields + " }", name);
  }
  bool GlowShown() const { return (glow_->GetFlags() & kWindowVisible) != 0; }

  TWindow* glow_ = nullptr;
};

TEST_F(HintTimerWindowTest, LayersFollowTheChargeAndEachTransitionRunsOnce) {
  AddTexture("hint/1", 40, 40);
  AddTexture("hint/2", 40, 40);
  AddTexture("hint/4", 40, 50);
  Run("InitHintTimer(4, 1000)");
  THintTimerWindow* hint =
      MakeHint("hint", std::string(kCommands) + ", numimages = 4, graphics = { 'hint/1', 'hint/2', '', 'hint/4' }");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(Box(hint), "0,0 40x50") << "fitted to the step images";
  EXPECT_EQ(hint->GetFlags() & kWindowEnabled, 0u) << "takes no input";
  // An empty entry repeats the previous step's image in its layer.
  ASSERT_EQ(hint->GetLayerWindows(3).size(), 1u);
  EXPECT_EQ(std::string(hint->GetLayerWindows(3)[0]->GetName().CStr()), "image2");
  EXPECT_EQ(hint->GetLayer(), -1);

  // 250 units a step, 2 units per animation step after the first.
  std::vector<std::string> seen;
  int32_t layer = hint->GetLayer();
  for (int step = 1; step <= 520; ++step) {
    hint->OnAnimate();
    const std::string commands = TakeCommands();
    if (hint->GetLayer() != layer || !commands.empty()) {
      layer = hint->GetLayer();
      seen.push_back(std::to_string(step) + ":" + std::to_string(layer) + (commands.empty() ? "" : " " + commands) +
                     (GlowShown() ? " glow" : ""));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1:0 HintTimerWindow:hint=emptied", "127:1", "252:2", "377:3",
                                            "502:4 HintTimerWindow:hint=filled glow"}));

  // The script functions act at once.
  Run("EmptyHintTimer()");
  EXPECT_EQ(hint->GetLayer(), 0);
  EXPECT_EQ(TakeCommands(), "HintTimerWindow:hint=emptied");
  EXPECT_FALSE(GlowShown());
  Run("FillHintTimer()");
  EXPECT_EQ(hint->GetLayer(), 4);
  EXPECT_EQ(TakeCommands(), "HintTimerWindow:hint=filled");
  EXPECT_TRUE(GlowShown());
}

TEST_F(HintTimerWindowTest, AWindowMadeWhileFullRunsTheFilledCommandAtItsFirstStep) {
  Run("InitHintTimer(4, 1000)");
  THintTimer::GetInstance()->Fill();
  THintTimerWindow* hint = MakeHint("late", std::string(kCommands) + ", numimages = 4, graphics = {}");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(TakeCommands(), "");
  hint->OnAnimate();
  EXPECT_EQ(TakeCommands(), "HintTimerWindow:late=filled");
  EXPECT_EQ(hint->GetLayer(), 4);
  EXPECT_EQ(hint->GetLayerWindows(4)[0]->GetName(), TString("image0")) << "no images: image0 repeated";
}

TEST_F(HintTimerWindowTest, TenStepsOrMoreNeverSelectALayer) {
  Run("InitHintTimer(10, 1000)");
  THintTimerWindow* hint = MakeHint("many", std::string(kCommands) + ", numimages = 12, graphics = {}");
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(TakeLog().find("\"numimages\" 12"), std::string::npos);
  hint->OnAnimate();
  TakeCommands();
  Run("FillHintTimer()");
  EXPECT_EQ(hint->GetLayer(), 0);
  EXPECT_EQ(TakeCommands(), "");
  // Without a "graphics" table the layer starts at 0: an empty charge runs
  // no command at the first step.
  Run("InitHintTimer(4, 1000)");
  THintTimerWindow* plain = MakeHint("plain", kCommands);
  ASSERT_NE(plain, nullptr);
  plain->OnAnimate();
  EXPECT_EQ(TakeCommands(), "");
}

TEST_F(HintTimerWindowTest, FunctionsOfADestroyedWindowDoNothing) {
  Run("InitHintTimer(4, 1000)");
  THintTimerWindow* hint = MakeHint("gone", std::string(kCommands) + ", graphics = {}");
  ASSERT_NE(hint, nullptr);
  hint->GetParent()->RemoveChild(hint);
  manager_->SafeDestroyWindow(hint);
  manager_->DestroyPendingWindows();
  Run("FillHintTimer() EmptyHintTimer()");
  EXPECT_EQ(TakeCommands(), "");
}

// The indicator flashes in phases of 18 steps, shown three times and
// hidden three times, and the player's preference then remembers it: the
// next full charge does not flash until the hint was used. Run in the game
// for its preferences.
TEST(HintTimerWindowGameTest, TheIndicatorFlashesThreeTimesOncePerCharge) {
  TGameRun game;
  std::vector<std::string> phases;
  bool remembered = false;
  bool cleared = false;
  game.Run([&](int) {
    RunLua(
        "InitHintTimer(4, 1000) "
        "MakeDialog{ Window{ name = 'hint_btn_indicator', w = 5, h = 5 }, "
        "  HintTimer{ name = 'hint', numimages = 1, graphics = {} } }");
    TWindowManager* manager = GetWindowManager();
    TWindow* indicator = manager->GetTopModal()->FindWindow("hint_btn_indicator", -1);
    auto* hint = WindowCast<THintTimerWindow>(manager->GetTopModal()->FindWindow("hint", -1));
    if (indicator == nullptr || hint == nullptr) {
      ADD_FAILURE() << "no hint window";
      return false;
    }
    indicator->SetVisible(false);
    RunLua("FillHintTimer()");
    bool shown = (indicator->GetFlags() & kWindowVisible) != 0;
    for (int step = 1; step <= 150; ++step) {
      hint->OnAnimate();
      const bool now = (indicator->GetFlags() & kWindowVisible) != 0;
      if (now != shown) phases.push_back(std::to_string(step) + (now ? "+" : "-"));
      shown = now;
    }
    remembered = TGameProgress::GetInstance()->GetPrefBool("showedHintAnimation");
    RunLua("EmptyHintTimer()");
    cleared = !TGameProgress::GetInstance()->GetPrefBool("showedHintAnimation");
    return false;
  });
  EXPECT_EQ(phases, (std::vector<std::string>{"18+", "36-", "54+", "72-", "90+", "108-"}));
  EXPECT_TRUE(remembered);
  EXPECT_TRUE(cleared);
}

}  // namespace
}  // namespace TL50
