// Rollover windows: the rollover state follows the pointer only where
// nothing else lies above the window (unless it is always on top), and the
// roll-up window slides between its strip and full view.
#include "game/hud/rollover_window.h"

#include <algorithm>

#include "game/hud/find_child_spider.h"
#include "game/hud/rollup_window.h"
#include "tests/game/hud/hud_test_support.h"

namespace TL50 {
namespace {

// Records the rollover changes.
class TRecordingRollover : public TRolloverWindow {
 public:
  static TWindow* Create() { return new TRecordingRollover(); }
  bool CanRollOver() override { return canRollOver; }
  void OnRollover(bool over) override {
    changes += over ? "+" : "-";
    TRolloverWindow::OnRollover(over);
  }
  std::string changes;
  bool canRollOver = true;
};

TWindow* CreateRollup() { return new TRollupWindow(); }

class RolloverWindowTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    script_->RegisterWindowType("Rollover", &TRecordingRollover::Create);
    script_->RegisterWindowType("Rollup", &CreateRollup);
    dialog_ = Push("dialog", TRect(0, 0, 800, 600));
  }
  TRecordingRollover* Rollover(const char* name) {
    return static_cast<TRecordingRollover*>(dialog_->FindWindow(name, -1));
  }
  bool Watched(TWindow* window) const {
    const auto& list = dialog_->GetWatchList();
    return std::find(list.begin(), list.end(), window) != list.end();
  }
};

TEST_F(RolloverWindowTest, RollsOverOnlyWhereNothingElseLiesAbove) {
  AddTexture("cursor/look", 16, 16);
  Build<TRolloverWindow>(
      "Rollover{ name = 'plain', x = 0, y = 0, w = 100, h = 100, cursor = 'look' }, "
      "Rollover{ name = 'top', x = 200, y = 0, w = 100, h = 100, alwaysontop = true }, "
      "Probe{ name = 'cover', x = 50, y = 50, w = 300, h = 100 }, "
      "Probe{ name = 'hidden', x = 0, y = 0, w = 40, h = 40 }",
      "plain");
  TRecordingRollover* plain = Rollover("plain");
  TRecordingRollover* top = Rollover("top");
  ASSERT_TRUE(plain && top);
  dialog_->FindWindow("hidden", -1)->SetVisible(false);
  EXPECT_TRUE(plain->GetRolloverCursor());
  EXPECT_FALSE(top->GetRolloverCursor()) << "no \"cursor/cursor\" texture";
  EXPECT_NE(TakeLog().find("no rollover cursor \"cursor/cursor\""), std::string::npos);

  // Under the cover: not this window; a hidden window above does not count.
  EXPECT_EQ(plain->FindWindowAt(TPoint(60, 60)), dialog_->FindWindow("cover", -1));
  EXPECT_FALSE(plain->OnMouseMove(TPoint(60, 60)));
  EXPECT_EQ(plain->FindWindowAt(TPoint(10, 10)), plain);
  EXPECT_TRUE(plain->OnMouseMove(TPoint(10, 10)));
  EXPECT_TRUE(Watched(plain));
  // A move under the cover takes it off the watch list and nothing else.
  EXPECT_FALSE(plain->OnMouseMove(TPoint(60, 60)));
  EXPECT_FALSE(Watched(plain));
  EXPECT_TRUE(plain->IsRolledOver());
  EXPECT_TRUE(plain->OnMouseMove(TPoint(20, 10)));
  EXPECT_TRUE(plain->OnMouseLeave() == false);
  EXPECT_EQ(plain->changes, "+-");

  // Always on top: rolls over under the cover too; a move that falls outside
  // rolls out even without a leave.
  EXPECT_TRUE(top->OnMouseMove(TPoint(10, 60)));
  EXPECT_TRUE(top->OnMouseMove(TPoint(10, 70)));
  EXPECT_TRUE(top->OnMouseMove(TPoint(150, 70)));
  EXPECT_EQ(top->changes, "+-");
  EXPECT_FALSE(Watched(top));

  // A window that cannot roll over now stays as it is.
  top->canRollOver = false;
  EXPECT_FALSE(top->OnMouseMove(TPoint(10, 10)));
  EXPECT_EQ(top->changes, "+-");
}

TEST_F(RolloverWindowTest, TheSpiderFindsTheDeepestShownWindow) {
  Build<TWindow>(
      "Window{ name = 'outer', x = 100, y = 100, w = 200, h = 200, "
      "  Probe{ name = 'inner', x = 10, y = 10, w = 50, h = 50 } }",
      "outer");
  TWindow* outer = dialog_->FindWindow("outer", -1);
  TWindow* inner = dialog_->FindWindow("inner", -1);
  EXPECT_EQ(TFindChildSpider::Find(dialog_, TPoint(115, 115)), inner);
  EXPECT_EQ(TFindChildSpider::Find(dialog_, TPoint(250, 250)), outer);
  EXPECT_EQ(TFindChildSpider::Find(dialog_, TPoint(5, 5)), nullptr);
  inner->SetActive(false);
  EXPECT_EQ(TFindChildSpider::Find(dialog_, TPoint(115, 115)), outer);
}

TEST_F(RolloverWindowTest, RollupRestsOnItsStripAndRollsTenPixelsAStep) {
  Build<TRollupWindow>(
      "Rollup{ name = 'bar', x = 20, w = 300, h = 100 }, "
      "Rollup{ name = 'still', x = 400, w = 300, h = 100, autoroll = false, rolldownsize = 30 }",
      "bar");
  auto* bar = WindowCast<TRollupWindow>(dialog_->FindWindow("bar", -1));
  auto* still = WindowCast<TRollupWindow>(dialog_->FindWindow("still", -1));
  ASSERT_TRUE(bar && still);
  EXPECT_EQ(Box(bar), "20,560 300x100");
  EXPECT_EQ(Box(still), "400,570 300x100");

  auto roll = [](TRollupWindow* window) {
    std::string tops;
    for (int step = 0; step < 20; ++step) {
      const bool moving = window->OnAnimate();
      tops += std::to_string(window->GetRect().top) + (moving ? " " : ".");
      if (!moving) break;
    }
    return tops;
  };
  bar->SetRolledOver(true);
  EXPECT_TRUE(bar->IsOpen());
  EXPECT_EQ(roll(bar), "550 540 530 520 510 500.");
  bar->SetRolledOver(false);
  // Closing stops only past the strip's top: one more step lands on it.
  EXPECT_EQ(roll(bar), "510 520 530 540 550 560 560.");
  bar->RollTo(true, true);
  EXPECT_EQ(bar->GetRect().top, 500);
  bar->RollTo(false, true);
  EXPECT_EQ(bar->GetRect().top, 560);

  still->SetRolledOver(true);
  EXPECT_FALSE(still->IsOpen());
  EXPECT_EQ(still->GetSpeed(), 0.0f);
  EXPECT_EQ(Box(still), "400,570 300x100");
}

}  // namespace
}  // namespace TL50
