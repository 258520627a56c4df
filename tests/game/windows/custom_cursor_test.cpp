// The software cursor: clamping to the screen, the hot spot, and that it
// never swallows a move.
#include "game/windows/custom_cursor.h"

#include <gtest/gtest.h>

#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

class CustomCursorTest : public WindowFixture {
 protected:
  // The screen is 800 by 600 before the cursor is added, and the cursor takes that size when it
  // joins the overlay.
  void SetUp() override {
    WindowFixture::SetUp();
    screen_->SetSize(800, 600);
    cursor_ = new TCustomCursor();
    ASSERT_TRUE(manager_->AddOverlayWindow(cursor_));
  }

  TCustomCursor* cursor_ = nullptr;
};

TEST_F(CustomCursorTest, TakesTheScreenSizeAndKeepsTheHotSpotOnScreen) {
  EXPECT_EQ(cursor_->GetWidth(), 800);
  EXPECT_EQ(cursor_->GetHeight(), 600);
  TSpriteHandle sprite = TSprite::Create(0);
  cursor_->SetCursor(sprite, TVec2(8.0f, 8.0f));
  // With a hot spot of (8, 8), the expected limit is (798, 598), two short of each screen edge.
  EXPECT_EQ(cursor_->GetLimit().x, 798);
  EXPECT_EQ(cursor_->GetLimit().y, 598);
  EXPECT_EQ(sprite->GetDrawSpec().flags, kDrawExplicitCenter);

  // The expected positions stay between the hot spot and the limit plus the hot spot. For example,
  // (900, 700) becomes (798+8, 598+8) = (806, 606), and (-50, 599) becomes (8, 599).
  const struct {
    TPoint pointer;
    float x, y;
  } rows[] = {
      {TPoint(0, 0), 8, 8},       {TPoint(900, 700), 806, 606}, {TPoint(400, 300), 400, 300},
      {TPoint(-50, 599), 8, 599}, {TPoint(806, 3), 806, 8},
  };
  for (const auto& row : rows) {
    // A move must never be swallowed by the cursor: OnMouseMove returns false for every row.
    EXPECT_FALSE(cursor_->OnMouseMove(row.pointer));
    EXPECT_EQ(cursor_->GetPosition().x, row.x) << row.pointer.x;
    EXPECT_EQ(cursor_->GetPosition().y, row.y) << row.pointer.y;
  }

  // A limit of the caller's own.
  cursor_->SetCursor(sprite, TVec2(2.0f, 4.0f), TPoint(100, 50));
  // The caller's limit is (100, 50) and the hot spot is (2, 4), so (500, 500) clamps to (102, 54).
  cursor_->OnMouseMove(TPoint(500, 500));
  EXPECT_EQ(cursor_->GetPosition().x, 102.0f);
  EXPECT_EQ(cursor_->GetPosition().y, 54.0f);
}

TEST_F(CustomCursorTest, WithoutASpriteFollowsThePointerAndDrawsNothing) {
  // Without a sprite there is no clamping: (-20, 900) is kept as is, and drawing records no draw
  // call.
  cursor_->SetCursor(nullptr, TVec2(8.0f, 8.0f));
  cursor_->OnMouseMove(TPoint(-20, 900));
  EXPECT_EQ(cursor_->GetPosition().x, -20.0f);
  EXPECT_EQ(cursor_->GetPosition().y, 900.0f);
  impl_->ClearCalls();
  manager_->DrawWindows();
  EXPECT_TRUE(impl_->GetDraws().empty());
}

TEST_F(CustomCursorTest, MovesReachTheWindowsBelowAndTheWatchList) {
  TModalWindow* top = Push("dialog", TRect(0, 0, 800, 600));
  TProbeWindow* below = Add(top, "below", TRect(0, 0, 800, 600));
  cursor_->SetCursor(TSprite::Create(0), TVec2(0.0f, 0.0f));
  // The same move must reach the window below, be seen by the top modal's watch of the cursor, and
  // move the cursor too.
  manager_->HandleInput(Event(kInputMove, 30, 40));
  ASSERT_EQ(below->events.size(), 1u);
  EXPECT_EQ(below->events[0], "move 30,40");
  EXPECT_TRUE(top->IsWatched(cursor_));
  EXPECT_EQ(cursor_->GetPosition().x, 30.0f);
}

}  // namespace
}  // namespace TL50
