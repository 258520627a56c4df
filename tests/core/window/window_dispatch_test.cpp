// A window inside a frame: hit tests, delivery with fall-through, focus on
// a press, swallowed characters, message bubbling, and drawing with
// viewports and clip rectangles (the recording renderer's call log).
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

using WindowDispatchTest = WindowFixture;

class TFocusPanel : public TProbeWindow {
 public:
  TFocusPanel(const char* name, TRect rect) : TProbeWindow(name, rect) { SetFixedFlags(kWindowTakesFocus, true); }
};

TEST_F(WindowDispatchTest, AnIgnoredClickReachesTheDeepestWindowBehindItInItsCoordinates) {
  TProbeWindow* parent = Add(screen_, "parent", TRect(0, 0, 400, 400));
  TProbeWindow* back = Add(parent, "back", TRect(50, 50, 250, 250));
  TProbeWindow* deep = Add(back, "deep", TRect(10, 10, 110, 110));
  TProbeWindow* front = Add(parent, "front", TRect(100, 100, 300, 300));

  TWindow* target = screen_->FindWindowAt(TPoint(120, 120), -1);
  ASSERT_EQ(target, front);
  deep->consumePointer = true;
  EXPECT_TRUE(front->DispatchInput(Event(kInputLeftDown, 20, 20), true));
  EXPECT_EQ(front->events, std::vector<std::string>{"down 20,20"});
  EXPECT_EQ(deep->events, std::vector<std::string>{"down 60,60"});
  EXPECT_TRUE(back->events.empty());

  // Nobody takes it: it climbs from the window behind to the parents and
  // stops at the modal window.
  deep->consumePointer = false;
  EXPECT_FALSE(front->DispatchInput(Event(kInputLeftUp, 20, 20), true));
  EXPECT_EQ(deep->events.back(), "up 60,60");
  EXPECT_EQ(back->events.back(), "up 70,70");
  EXPECT_EQ(parent->events.back(), "up 120,120");

  // Where no sibling lies behind the point, the parent is next.
  EXPECT_FALSE(front->DispatchInput(Event(kInputMove, 190, 190), true));
  EXPECT_EQ(deep->events.size(), 2u);
  EXPECT_EQ(parent->events.back(), "move 290,290");
}

TEST_F(WindowDispatchTest, DisabledWindowsAreDrawnButNeverHit) {
  TProbeWindow* panel = Add(screen_, "panel", TRect(0, 0, 200, 200));
  TProbeWindow* behind = Add(panel, "behind", TRect(0, 0, 100, 100));
  TProbeWindow* disabled = Add(panel, "disabled", TRect(0, 0, 100, 100));
  disabled->SetActive(false);
  EXPECT_EQ(screen_->FindWindowAt(TPoint(5, 5), -1), behind);

  TProbeWindow* child = Add(behind, "child", TRect(0, 0, 50, 50));
  behind->SetActive(false);
  EXPECT_EQ(screen_->FindWindowAt(TPoint(5, 5), -1), panel);  // the whole subtree
  EXPECT_EQ(panel->ChildAtPoint(TPoint(150, 150)), panel);
  EXPECT_NE(child, nullptr);

  disabled->fill = true;
  impl_->ClearCalls();
  ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw());
  EXPECT_TRUE(disabled->DrawTree(0));
  TRenderer::GetInstance()->EndDraw(1);
  EXPECT_EQ(impl_->CountCalls("FillRect"), 1);
  disabled->SetVisible(false);
  EXPECT_FALSE(disabled->DrawTree(0));
}

TEST_F(WindowDispatchTest, APressGivesTheFocusToTheNearestFocusableAncestorAndStopsThere) {
  TFocusPanel* panel = new TFocusPanel("panel", TRect(0, 0, 100, 100));
  screen_->AddChild(panel, true);
  TProbeWindow* text = Add(panel, "text", TRect(0, 0, 50, 50));
  EXPECT_TRUE(text->DispatchInput(Event(kInputLeftDown, 5, 5), false));
  EXPECT_EQ(manager_->GetFocus(), panel);
  EXPECT_TRUE(panel->events.empty());  // the focus change ended the event

  // Already the focus: the unconsumed press travels on.
  EXPECT_FALSE(text->DispatchInput(Event(kInputLeftDown, 5, 5), false));
  EXPECT_EQ(panel->events, std::vector<std::string>{"down 5,5"});
}

TEST_F(WindowDispatchTest, TheCharacterAfterAHotKeyIsSwallowedOnce) {
  TProbeWindow* field = Add(screen_, "field", TRect(0, 0, 10, 10));
  field->consumeKeys = true;
  SetSwallowNextCharacter(true);
  EXPECT_TRUE(field->DispatchInput(Event(kInputChar, 0, 0, 's'), false));
  EXPECT_TRUE(field->DispatchInput(Event(kInputChar, 0, 0, 0xE9), false));
  EXPECT_EQ(field->events, std::vector<std::string>{"char \xC3\xA9"});
}

TEST_F(WindowDispatchTest, VisibleRectsAreClippedByTheAncestorsAndTheScreen) {
  TProbeWindow* left = Add(screen_, "left", TRect(-20, 10, 80, 60));
  EXPECT_EQ(left->GetVisibleRect().left, 0);
  EXPECT_EQ(left->GetVisibleRect().right, 80);
  TProbeWindow* panel = Add(screen_, "panel", TRect(100, 100, 200, 200));
  TProbeWindow* sticking = Add(panel, "out", TRect(50, 50, 300, 80));
  const TRect visible = sticking->GetVisibleRect();
  EXPECT_EQ(visible.left, 150);
  EXPECT_EQ(visible.right, 200);
  EXPECT_EQ(visible.bottom, 180);
}

TEST_F(WindowDispatchTest, MessagesBubbleUpToTheFocusChildAndThenTheScript) {
  MakeScript();
  TModalWindow* dialog = Push("dialog", TRect(0, 0, 100, 100));
  TProbeWindow* panel = Add(dialog, "panel", TRect());
  TProbeWindow* button = Add(panel, "button", TRect());
  TProbeWindow* field = Add(dialog, "field", TRect());
  dialog->SetFocusWindow(field);

  field->consumeMessages = true;
  button->BubbleMessage(new TMessage(kButtonPress, "ok", nullptr));
  EXPECT_EQ(button->messages, std::vector<std::string>{"3:ok"});
  EXPECT_EQ(panel->messages, std::vector<std::string>{"3:ok"});
  EXPECT_EQ(field->messages, std::vector<std::string>{"3:ok"});

  // Nobody takes it: the script queues it.
  field->consumeMessages = false;
  button->BubbleMessage(new TMessage(kButtonPress, "again", nullptr));
  Run("n = #gMessageQueue; last = gMessageQueue[n].name");
  EXPECT_EQ(Global("n"), "1");
  EXPECT_EQ(Global("last"), "again");
}

TEST_F(WindowDispatchTest, DrawingPushesViewportsAndClipsOfEachWindow) {
  TProbeWindow* back = Add(screen_, "back", TRect(10, 10, 110, 110));
  TProbeWindow* front = Add(screen_, "front", TRect(60, 60, 160, 160));
  TProbeWindow* clipped = Add(back, "clipped", TRect(80, 80, 180, 180));
  TProbeWindow* offscreen = Add(screen_, "offscreen", TRect(-20, 200, 30, 250));
  TModalWindow* dialog = Push("dialog", TRect(300, 300, 400, 400));
  for (TProbeWindow* window : {back, front, clipped, offscreen}) window->fill = true;
  impl_->ClearCalls();
  ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw());
  screen_->DrawTree(0);
  TRenderer::GetInstance()->EndDraw(1);

  // The reviewed call log: the screen fills itself; each window fills its
  // own client rectangle inside a viewport of its screen rectangle, with a
  // scissor of that rectangle clipped by its parent's; children draw from
  // the back of the list (the first added) to the front; the window at
  // x = -20 keeps its place and is clipped; the modal child (the dialog) is
  // not drawn as a child.
  const std::vector<std::string> expected = {
      "BeginDraw",
      "SetViewport 0 0 640 480",
      "SetScissorRect 0 0 640 480",
      "FillRect 0 0 640 480",
      "SetViewport 10 10 110 110",
      "SetScissorRect 10 10 110 110",
      "FillRect 10 10 110 110",
      "SetViewport 90 90 190 190",
      "SetScissorRect 90 90 110 110",
      "FillRect 90 90 190 190",
      "SetViewport 10 10 110 110",
      "SetScissorRect 10 10 110 110",
      "SetViewport 0 0 640 480",
      "SetScissorRect 0 0 640 480",
      "SetViewport 60 60 160 160",
      "SetScissorRect 60 60 160 160",
      "FillRect 60 60 160 160",
      "SetViewport 0 0 640 480",
      "SetScissorRect 0 0 640 480",
      "SetViewport -20 200 30 250",
      "SetScissorRect 0 200 30 250",
      "FillRect 0 200 30 250",
      "SetViewport 0 0 640 480",
      "SetScissorRect 0 0 640 480",
      "SetViewport 0 0 640 480",
      "SetScissorRect 0 0 640 480",
  };
  std::vector<std::string> calls;
  for (const std::string& call : impl_->GetCalls()) {
    if (call.rfind("Set", 0) == 0 || call.rfind("Fill", 0) == 0 || call == "BeginDraw") calls.push_back(call);
  }
  EXPECT_EQ(calls, expected);
  EXPECT_NE(dialog, nullptr);
}

TEST_F(WindowDispatchTest, InitialisationLeftUndoneIsReportedWhenHitAndCleared) {
  TProbeWindow* window = Add(screen_, "lazy", TRect(0, 0, 10, 10));
  window->SetFlags(window->GetFlags() | kWindowInitPending | kWindowPostInitPending);
  window->FindWindowAt(TPoint(1, 1), -1);
  const std::string log = TakeLog();
  EXPECT_NE(log.find("being used before TWindow::Init() was called"), std::string::npos);
  EXPECT_NE(log.find("being used before TWindow::PostChildrenInit() was called"), std::string::npos);
  EXPECT_EQ(window->GetFlags() & (kWindowInitPending | kWindowPostInitPending), 0u);
}

}  // namespace
}  // namespace TL50
