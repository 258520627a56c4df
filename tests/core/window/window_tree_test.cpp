// The window object: flags and serials, the tree operations, geometry and
// the animation task.
#include "core/window/window_anim.h"
#include "core/window/window_spider.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

using WindowTreeTest = WindowFixture;

// Serials of windows made in a row run on by one, so 257 windows span 256 serials and the last
// shares the first's low byte; the flags hold 0x300 below the top byte, and that byte is the
// serial's low byte, so the first and last flags match. The serial string is the serial in hex
// padded to 8 characters.
TEST_F(WindowTreeTest, NewWindowsCarryTheSerialsLowByteOnTopOfTheirFlags) {
  std::vector<std::unique_ptr<TWindow>> windows;
  for (int i = 0; i < 257; ++i) windows.push_back(std::make_unique<TWindow>());
  const TWindow& first = *windows.front();
  const TWindow& last = *windows.back();
  EXPECT_EQ(first.GetFlags() & 0x00FFFFFFu, 0x300u);
  EXPECT_EQ(first.GetFlags() >> 24, first.GetSerial() & 0xFFu);
  EXPECT_EQ(last.GetSerial(), first.GetSerial() + 256);
  EXPECT_EQ(last.GetFlags(), first.GetFlags());
  EXPECT_EQ(first.GetSerialString(), TString::Format("%8x", first.GetSerial()));
}

// SetFlags takes the other bits but leaves the kWindowModal bit as it was, and the log lists the
// refused bits in hex.
TEST_F(WindowTreeTest, SetFlagsKeepsTheFixedBitsAndSaysWhich) {
  TWindow window;
  const uint32_t before = window.GetFlags();
  window.SetFlags(before | kWindowModal | kWindowBeginGroup | kWindowInitPending);
  EXPECT_EQ(window.GetFlags(), before | kWindowBeginGroup | kWindowInitPending);
  EXPECT_NE(TakeLog().find("will ignore your attempt to change these unchangeable flags: 00000001"),
            std::string::npos);
  // The serial's byte on top cannot be cleared either.
  TWindow second;
  // Two serials in a row cannot both end in a zero byte, so one of the two windows has a top byte
  // worth trying to clear.
  TWindow& target = (second.GetFlags() & 0xFF000000u) != 0 ? second : window;
  const uint32_t serialByte = target.GetFlags() & 0xFF000000u;
  ASSERT_NE(serialByte, 0u);  // of two windows in a row, one has a non-zero byte
  target.SetFlags(target.GetFlags() & ~0xFF000000u);
  EXPECT_EQ(target.GetFlags() & 0xFF000000u, serialByte);
  // The log names the refused serial byte in the same eight-digit hex form.
  EXPECT_NE(TakeLog().find(TString::Format("flags: %08x", serialByte).CStr()), std::string::npos);
}

// The parent starts 20 x 80; its children reach x 90 (b's right) and y 40 (a's bottom), so it
// widens to 90 and keeps its height of 80.
TEST_F(WindowTreeTest, FitToChildrenGrowsToTheFarthestEdgesAndNeverShrinks) {
  TProbeWindow* parent = Add(screen_, "parent", TRect(5, 5, 25, 85));
  Add(parent, "a", TRect(10, 10, 40, 40));
  Add(parent, "b", TRect(30, 0, 90, 20));
  parent->FitToChildren();
  EXPECT_EQ(parent->GetWidth(), 90);
  EXPECT_EQ(parent->GetHeight(), 80);
}

// Child names from the front of the list to its back; a new child goes in front, so adding a, b
// and c gives cba.
std::string Order(const TWindow* parent) {
  std::string names;
  for (const TWindow* child : parent->GetChildren()) names += child->GetName().CStr();
  return names;
}

TEST_F(WindowTreeTest, AddChildPutsTheNewChildOnTopAndZOrderModesMoveIt) {
  TProbeWindow* parent = Add(screen_, "p", TRect(0, 0, 100, 100));
  TProbeWindow* a = Add(parent, "a", TRect());
  TProbeWindow* b = Add(parent, "b", TRect());
  TProbeWindow* c = Add(parent, "c", TRect());
  TProbeWindow stranger("x");
  EXPECT_EQ(Order(parent), "cba");

  // Each step starts from the order the previous step left: mode 0 moves to the back, 1 to the
  // front, 2 and 3 one place toward the front or the back, and 4 just in front of the reference.
  struct {
    TWindow* window;
    int32_t mode;
    TWindow* reference;
    const char* order;
  } const steps[] = {
      {a, 1, nullptr, "acb"},  // to the front
      {a, 0, nullptr, "cba"},  // to the back
      {c, 2, nullptr, "cba"},  // up from the front: nothing
      {a, 3, nullptr, "cba"},  // down from the back: nothing
      {a, 2, nullptr, "cab"},  // one up
      {c, 3, nullptr, "acb"},  // one down
      {b, 4, a, "bac"},        // just above a
      {b, 4, &stranger, "acb"},  // not a sibling: to the back
  };
  for (const auto& step : steps) {
    step.window->ChangeZOrder(step.mode, step.reference);
    EXPECT_EQ(Order(parent), step.order) << step.window->GetName().CStr() << " mode " << step.mode;
  }
}

// A window cannot take itself or any ancestor as a child: each call returns false and every parent
// link stays as it was, so the screen rectangle still adds 10 + 5 + 1 = 16 up the chain.
TEST_F(WindowTreeTest, AddChildRefusesTheWindowItselfAndItsAncestors) {
  TProbeWindow* grandparent = Add(screen_, "g", TRect(10, 10, 100, 100));
  TProbeWindow* parent = Add(grandparent, "p", TRect(5, 5, 50, 50));
  TProbeWindow* child = Add(parent, "c", TRect(1, 1, 10, 10));
  for (TWindow* ancestor : {static_cast<TWindow*>(child), static_cast<TWindow*>(parent),
                            static_cast<TWindow*>(grandparent), static_cast<TWindow*>(screen_)}) {
    EXPECT_FALSE(child->AddChild(ancestor, false)) << ancestor->GetName().CStr();
  }
  EXPECT_FALSE(child->HasChildren());
  EXPECT_EQ(grandparent->GetParent(), screen_);
  EXPECT_EQ(parent->GetParent(), grandparent);
  EXPECT_NE(TakeLog().find("cannot be added below itself"), std::string::npos);
  // The tree stays a tree: its rectangles still add up.
  EXPECT_EQ(child->GetScreenRect().left, 16);
}

// Depth 0 looks only at the window itself, 1 adds its children, -1 goes all the way down; children
// are searched front first, so of the two twins, the one under front (added last, hence in front)
// is found.
TEST_F(WindowTreeTest, FindWindowSearchesFrontToBackDepthFirstToTheDepthGiven) {
  TProbeWindow* parent = Add(screen_, "p", TRect());
  TProbeWindow* back = Add(parent, "back", TRect());
  TProbeWindow* front = Add(parent, "front", TRect());
  TProbeWindow* deepInBack = Add(back, "twin", TRect());
  TProbeWindow* deepInFront = Add(front, "twin", TRect());
  EXPECT_EQ(parent->FindWindow("p", 0), parent);
  EXPECT_EQ(parent->FindWindow("front", 0), nullptr);
  EXPECT_EQ(parent->FindWindow("back", 1), back);
  EXPECT_EQ(parent->FindWindow("twin", 1), nullptr);
  EXPECT_EQ(parent->FindWindow("twin", -1), deepInFront);
  EXPECT_NE(deepInBack, deepInFront);
  EXPECT_EQ(parent->FindWindow("none", -1), nullptr);
}

// Offsets add up the chain: left 100 + 10 = 110, bottom 50 + 70 = 120; ScreenToClient takes 50 +
// 20 = 70 from y 72, leaving 2; ParentToClient subtracts the child's own offset of 10.
TEST_F(WindowTreeTest, GeometryConvertsThroughEveryAncestor) {
  TProbeWindow* panel = Add(screen_, "panel", TRect(100, 50, 300, 250));
  TProbeWindow* child = Add(panel, "child", TRect(10, 20, 60, 70));
  EXPECT_EQ(child->GetScreenRect().left, 110);
  EXPECT_EQ(child->GetScreenRect().bottom, 120);
  EXPECT_EQ(child->ClientToScreen(TPoint(1, 2)).x, 111);
  EXPECT_EQ(child->ScreenToClient(TPoint(111, 72)).y, 2);
  EXPECT_EQ(child->ParentToClient(TPoint(10, 20)).x, 0);
  EXPECT_EQ(child->GetModalParent(), screen_);
  EXPECT_TRUE(child->IsVisible());
  // An inactive ancestor makes its descendants invisible.
  panel->SetActive(false);
  EXPECT_FALSE(child->IsVisible());
  TProbeWindow loose("loose");
  EXPECT_FALSE(loose.IsVisible());  // a chain that reaches no modal window
}

// Edges stay within the window coordinates whatever a table or a caller
// asks: sums and differences of two edges, or of an edge and a screen
// point, cannot overflow.
TEST_F(WindowTreeTest, PositionsAndSizesSaturateAtTheWindowCoordinates) {
  constexpr int32_t kFar = TWindow::kCoordinateLimit;
  // Each row holds a requested position and size, and the rectangle expected once both are clamped
  // to the window coordinates.
  struct TRow {
    int32_t x, y, width, height;
    TRect rect;
  };
  // Rows worked: INT32_MAX as x stops at kFar, and the right edge cannot pass it, so the width
  // falls to 0; a width of INT32_MAX from kFar - 10 ends at kFar; INT32_MIN as a width from -100
  // gives a right edge of -kFar.
  const TRow rows[] = {
      {10, 20, 30, 40, TRect(10, 20, 40, 60)},
      {INT32_MAX, 0, 80, 80, TRect(kFar, 0, kFar, 80)},
      {INT32_MIN, INT32_MIN, 80, 80, TRect(-kFar, -kFar, -kFar + 80, -kFar + 80)},
      {kFar - 10, 0, INT32_MAX, 5, TRect(kFar - 10, 0, kFar, 5)},
      {-100, 0, INT32_MIN, 5, TRect(-100, 0, -kFar, 5)},
      {-kFar, kFar, INT32_MAX, INT32_MAX, TRect(-kFar, kFar, kFar, kFar)},
  };
  TProbeWindow* panel = Add(screen_, "panel", TRect(0, 0, 100, 100));
  for (const TRow& row : rows) {
    TProbeWindow* window = Add(panel, "w", TRect());
    window->SetPosition(row.x, row.y);
    window->SetSize(row.width, row.height);
    // Setting the clamped position again must leave the rectangle unchanged.
    window->SetPosition(row.rect.left, row.rect.top);
    const TRect rect = window->GetRect();
    const std::string what = std::to_string(row.x) + "," + std::to_string(row.y) + " " + std::to_string(row.width) +
                             "x" + std::to_string(row.height);
    EXPECT_EQ(rect.left, row.rect.left) << what;
    EXPECT_EQ(rect.top, row.rect.top) << what;
    EXPECT_EQ(rect.right, row.rect.right) << what;
    EXPECT_EQ(rect.bottom, row.rect.bottom) << what;
    EXPECT_EQ(window->GetWidth(), row.rect.right - row.rect.left) << what;
    // Far windows deep in the tree: the screen rectangle stops at the edge.
    TProbeWindow* child = Add(window, "c", TRect());
    child->SetPosition(row.x, row.y);
    TProbeWindow* grandchild = Add(child, "g", TRect());
    grandchild->SetPosition(row.x, row.y);
    const TRect screen = grandchild->GetScreenRect();
    EXPECT_GE(screen.left, -kFar) << what;
    EXPECT_LE(screen.right, kFar) << what;
    // Converting a screen point subtracts the clamped screen left, so the conversion agrees with
    // the rectangle reported.
    EXPECT_EQ(grandchild->ScreenToClient(TPoint(5, 5)).x, 5 - screen.left) << what;
    // Each window is queued for destruction and taken out of the panel at once; all of them are
    // freed together after the loop.
    manager_->SafeDestroyWindow(window);
    panel->RemoveChild(window);
  }
  manager_->DestroyPendingWindows();
}

// A window tracking the pointer gets one leave when it or an ancestor is hidden, and no further
// leave when shown again.
TEST_F(WindowTreeTest, HidingAHoveredWindowEndsItsHoverOnce) {
  TProbeWindow* panel = Add(screen_, "panel", TRect(0, 0, 100, 100));
  TProbeWindow* button = Add(panel, "button", TRect(0, 0, 10, 10));
  button->TrackMouseLeave(true);
  EXPECT_TRUE(screen_->IsWatched(button));
  button->SetVisible(false);
  EXPECT_EQ(button->events, std::vector<std::string>{"leave"});
  EXPECT_FALSE(screen_->IsWatched(button));

  // Hiding an ancestor reaches a hovered window inside it.
  TProbeWindow* inner = Add(panel, "inner", TRect(20, 20, 30, 30));
  inner->TrackMouseLeave(true);
  panel->SetVisible(false);
  EXPECT_EQ(inner->events, std::vector<std::string>{"leave"});
  panel->SetVisible(true);
  EXPECT_EQ(inner->events.size(), 1u);
}

// Removing a window that is no longer a child is ignored, and a second SafeDestroyWindow only logs
// a warning; once the panel is destroyed, neither the manager's focus, the screen's focus nor the
// screen's watch list refers to the child.
TEST_F(WindowTreeTest, RemovedAndDeletedWindowsLeaveNoReferencesBehind) {
  TProbeWindow* panel = Add(screen_, "panel", TRect(0, 0, 100, 100));
  TProbeWindow* child = Add(panel, "child", TRect(0, 0, 10, 10));
  child->TrackMouseLeave(true);
  screen_->SetFocusWindow(child);
  manager_->SetFocus(child);

  screen_->RemoveChild(panel);
  EXPECT_EQ(panel->GetParent(), nullptr);
  screen_->RemoveChild(panel);  // not a child any more: ignored
  manager_->SafeDestroyWindow(panel);
  manager_->SafeDestroyWindow(panel);
  EXPECT_NE(TakeLog().find("Warning:: Calling SafeDestroyWindow twice on the same window"), std::string::npos);
  manager_->DestroyPendingWindows();

  EXPECT_EQ(manager_->GetFocus(), nullptr);
  EXPECT_EQ(screen_->GetFocusWindow(), nullptr);
  EXPECT_TRUE(screen_->GetWatchList().empty());
}

// Every child leaves the list at once but stays queued until DestroyPendingWindows frees it.
TEST_F(WindowTreeTest, ChildrenDeleteRemovesAndQueuesEveryChild) {
  TProbeWindow* panel = Add(screen_, "panel", TRect(0, 0, 100, 100));
  for (const char* name : {"a", "b", "c"}) Add(panel, name, TRect());
  TWindow* first = panel->GetChildren().front();
  panel->DeleteChildren();
  EXPECT_FALSE(panel->HasChildren());
  EXPECT_TRUE(manager_->IsPendingDestruction(first));
  manager_->DestroyPendingWindows();
  EXPECT_FALSE(manager_->IsPendingDestruction(first));
}

// The animation runs on the clock of its modal window: 16 units of fake time give one frame; while
// cover is on top, 100 more give none and bring no catch-up frame after the pop, where 16 more
// give the second frame.
TEST_F(WindowTreeTest, AnimationRunsOnTheModalClockUntilDetached) {
  TModalWindow* dialog = Push("dialog", TRect(0, 0, 100, 100));
  TProbeWindow* spinner = Add(dialog, "spinner", TRect());
  spinner->StartAnim(16, 1);
  ASSERT_NE(spinner->GetAnim(), nullptr);
  EXPECT_EQ(spinner->GetAnim()->GetClock(), dialog->GetClock());

  time_.Advance(16);
  manager_->Update(0);
  EXPECT_EQ(spinner->animations, 1);
  // Covered by another modal window, its clock stops, and so does the spinner.
  TModalWindow* cover = Push("cover", TRect(0, 0, 10, 10));
  time_.Advance(100);
  manager_->Update(0);
  EXPECT_EQ(spinner->animations, 1);
  manager_->DoPopModal("cover");
  EXPECT_NE(cover, nullptr);
  time_.Advance(16);
  manager_->Update(0);
  EXPECT_EQ(spinner->animations, 2);

  // After DetachAnim, the returned object names no window and the next update brings the spinner
  // no frame; the spinner still reports an animation whose window is itself.
  TWindowAnim* detached = spinner->DetachAnim();
  EXPECT_EQ(detached->GetWindow(), nullptr);
  time_.Advance(16);
  manager_->Update(0);
  EXPECT_EQ(spinner->animations, 2);
  ASSERT_NE(spinner->GetAnim(), nullptr);
  EXPECT_EQ(spinner->GetAnim()->GetWindow(), spinner);
}

}  // namespace
}  // namespace TL50
