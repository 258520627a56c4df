// The window manager: the modal stack, deferred destruction, the message
// queue, overlays and the draw pass over the stack.
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

using WindowManagerTest = WindowFixture;

// The FillRect calls of one DrawWindows, as "left top right bottom".
std::vector<std::string> Fills(TRecordingRendererImpl* impl, TWindowManager& manager) {
  impl->ClearCalls();
  manager.DrawWindows();
  std::vector<std::string> fills;
  for (const std::string& call : impl->GetCalls()) {
    if (call.rfind("FillRect ", 0) == 0) fills.push_back(call.substr(9));
  }
  return fills;
}

TEST_F(WindowManagerTest, PushedModalWindowsTakeTheParentsSizeOnlyWhenTheyHaveNone) {
  TModalWindow* unsized = Push("unsized");
  EXPECT_EQ(unsized->GetParent(), screen_);
  EXPECT_EQ(unsized->GetWidth(), 640);
  EXPECT_EQ(unsized->GetHeight(), 480);
  TModalWindow* sized = Push("sized", TRect(10, 10, 110, 60));
  EXPECT_EQ(sized->GetWidth(), 100);
  EXPECT_EQ(manager_->GetTopModal(), sized);
  EXPECT_EQ(manager_->GetFocus(), sized);
}

TEST_F(WindowManagerTest, DoPopModalPopsByNameOrSerialAndResumesTheNewTopsClock) {
  TModalWindow* a = Push("a");
  TModalWindow* b = Push("b");
  EXPECT_TRUE(a->GetClock()->IsPaused());
  manager_->PopModal();
  EXPECT_EQ(manager_->GetTopModal(), a);
  EXPECT_TRUE(a->GetClock()->IsPaused());  // PopModal alone leaves it paused
  EXPECT_TRUE(manager_->IsPendingDestruction(b));

  b = Push("b");
  manager_->DoPopModal(b->GetSerialString());
  EXPECT_EQ(manager_->GetTopModal(), a);
  EXPECT_FALSE(a->GetClock()->IsPaused());

  Push("b");
  Push("c");
  manager_->DoPopModal("nobody");
  EXPECT_STREQ(manager_->GetTopModal()->GetName().CStr(), "c");
  manager_->DoPopModal("b");  // the second from the top: two windows go
  EXPECT_EQ(manager_->GetTopModal(), a);
  manager_->DestroyPendingWindows();

  // Each deleted modal window posted one kModalClosed with its serial.
  MakeScript();
  const TString serial = a->GetSerialString();
  manager_->DoPopModal("a");
  manager_->DestroyPendingWindows();
  manager_->ProcessMessages();
  Run("n = #gMessageQueue; kind = gMessageQueue[n].type; name = gMessageQueue[n].name");
  EXPECT_EQ(Global("kind"), "6");
  EXPECT_EQ(Global("name"), std::string(serial.CStr()));
}

TEST_F(WindowManagerTest, MessagesToDeletedOrDoomedWindowsGoToTheFocusOrTheTopInstead) {
  TModalWindow* dialog = Push("dialog", TRect(0, 0, 100, 100));
  TProbeWindow* panel = Add(dialog, "panel", TRect());
  TProbeWindow* button = Add(panel, "button", TRect());
  TProbeWindow* field = Add(dialog, "field", TRect());
  manager_->SetFocus(field);

  // Queued first, then its window is destroyed.
  manager_->PostMessage(new TMessage(kButtonPress, "first", button));
  dialog->RemoveChild(panel);
  manager_->SafeDestroyWindow(panel);
  // Posted to a window already queued for deletion.
  manager_->PostMessage(new TMessage(kButtonPress, "second", button));
  manager_->DestroyPendingWindows();
  field->consumeMessages = true;
  manager_->ProcessMessages();
  EXPECT_EQ(field->messages, (std::vector<std::string>{"3:first", "3:second"}));
}

TEST_F(WindowManagerTest, QuitNowEndsTheProgramWhereverItWasPosted) {
  TProbeWindow* window = Add(screen_, "w", TRect());
  manager_->PostMessage(new TMessage(kQuitNow, "", window));
  manager_->ProcessMessages();
  EXPECT_EQ(host_.quits, std::vector<int32_t>{0});
  EXPECT_TRUE(window->messages.empty());
}

TEST_F(WindowManagerTest, AnOpaqueFullScreenModalWindowHidesEverythingBelowIt) {
  Add(screen_, "base", TRect(0, 0, 10, 10))->fill = true;
  TModalWindow* small = Push("small", TRect(100, 100, 200, 200));
  Add(small, "cover", TRect(0, 0, 100, 100))->SetFlags(kWindowInitialFlags | kWindowOpaque);
  EXPECT_TRUE(small->GetFlags() & kWindowOpaque);
  // A smaller opaque modal window hides nothing.
  EXPECT_EQ(Fills(impl_, *manager_), (std::vector<std::string>{"0 0 640 480", "0 0 10 10"}));
  manager_->DoPopModal("small");

  TModalWindow* full = Push("full");
  TProbeWindow* panel = Add(full, "panel", TRect(0, 0, 640, 480));
  TProbeWindow* image = Add(panel, "image", TRect(0, 0, 640, 480));
  image->SetFlags(image->GetFlags() | kWindowOpaque);
  image->fill = true;
  EXPECT_TRUE(full->GetFlags() & kWindowOpaque);
  EXPECT_EQ(Fills(impl_, *manager_), std::vector<std::string>{"0 0 640 480"});

  // Hidden, the image no longer covers: the screens below are drawn again.
  panel->SetVisible(false);
  EXPECT_EQ(Fills(impl_, *manager_).size(), 2u);
  panel->SetVisible(true);
  EXPECT_EQ(Fills(impl_, *manager_).size(), 1u);

  // Taken out with its panel (as replacing the dialog's content does) and
  // deleted later: the cover goes with it.
  full->RemoveChild(panel);
  EXPECT_EQ(Fills(impl_, *manager_).size(), 2u);
  manager_->SafeDestroyWindow(panel);
  manager_->DestroyPendingWindows();
  EXPECT_FALSE(full->GetFlags() & kWindowOpaque);
  EXPECT_EQ(Fills(impl_, *manager_).size(), 2u);

  // Only the top modal window when asked; overlays still draw.
  manager_->SetTopModalOnly(true);
  TProbeWindow* overlay = new TProbeWindow("overlay", TRect(5, 5, 6, 6));
  overlay->fill = true;
  manager_->AddOverlayWindow(overlay);
  EXPECT_EQ(Fills(impl_, *manager_), std::vector<std::string>{"5 5 6 6"});
}

TEST_F(WindowManagerTest, OverlaysAddedLaterDrawBelowTheEarlierOnes) {
  class TRefusing : public TProbeWindow {
   public:
    using TProbeWindow::TProbeWindow;
    bool OnOpen() override { return false; }
  };
  TProbeWindow* first = new TProbeWindow("first", TRect(1, 1, 2, 2));
  TRefusing* second = new TRefusing("second", TRect(3, 3, 4, 4));
  first->fill = second->fill = true;
  EXPECT_TRUE(manager_->AddOverlayWindow(first));
  EXPECT_FALSE(manager_->AddOverlayWindow(second));  // refused, yet kept
  EXPECT_EQ(Fills(impl_, *manager_), (std::vector<std::string>{"0 0 640 480", "3 3 4 4", "1 1 2 2"}));
  EXPECT_TRUE(manager_->RemoveOverlayWindow(second));
  EXPECT_FALSE(manager_->RemoveOverlayWindow(second));
  delete second;
}

TEST_F(WindowManagerTest, PoppingTheRootScreenLeavesNoDanglingScreen) {
  TProbeWindow* window = Add(screen_, "w", TRect(-5, 0, 10, 10));
  Push("dialog");
  manager_->DoPopModal("_screen_");
  EXPECT_EQ(manager_->GetScreen(), nullptr);
  EXPECT_EQ(manager_->GetTopModal(), nullptr);
  manager_->DestroyPendingWindows();
  // Everything went; a window built after that still has a visible rect.
  TProbeWindow loose("loose", TRect(-5, 0, 10, 10));
  EXPECT_EQ(loose.GetVisibleRect().left, 0);
  EXPECT_FALSE(manager_->DrawWindows());
  (void)window;
}

TEST_F(WindowManagerTest, CloseAllDeletesWindowsOverlaysAndQueuedMessages) {
  Push("dialog");
  manager_->AddOverlayWindow(new TProbeWindow("overlay"));
  manager_->PostMessage(new TMessage(kGeneric, "left", nullptr));
  manager_->CloseAll();
  EXPECT_EQ(manager_->GetTopModal(), nullptr);
  EXPECT_TRUE(manager_->GetOverlays().empty());
  EXPECT_EQ(manager_->GetQueuedMessageCount(), 0u);
}

}  // namespace
}  // namespace TL50
