// Input dispatch through the window manager: watched windows, overlays,
// the window under the pointer, keys to the focus window, the messages left
// for the script, and the modal windows' hot keys, Enter and Escape.
#include "core/window/key_code.h"
#include "tests/core/window/window_test_support.h"

namespace TL50 {
namespace {

class WindowInputTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
  }

  // The names of the messages the script has queued, oldest first; the
  // queue is emptied.
  std::vector<std::string> Queued() {
    manager_->ProcessMessages();
    Run("names = ''; for _, m in ipairs(gMessageQueue) do names = names .. m.type .. '=' .. m.name .. ';' end;"
        "gMessageQueue = {}");
    std::vector<std::string> names;
    std::string all = Global("names");
    for (size_t at = 0, end; (end = all.find(';', at)) != std::string::npos; at = end + 1) {
      names.push_back(all.substr(at, end - at));
    }
    return names;
  }

  void Send(int32_t kind, int32_t x = 0, int32_t y = 0, int32_t code = 0, int32_t modifiers = 0) {
    manager_->HandleInput(Event(kind, x, y, code, modifiers));
  }
};

TEST_F(WindowInputTest, AWatchedWindowGetsThePointerFirstUntilItStopsWatching) {
  TProbeWindow* button = Add(screen_, "button", TRect(10, 10, 50, 50));
  TProbeWindow* over = Add(screen_, "over", TRect(0, 0, 640, 480));
  over->consumePointer = true;
  button->consumePointer = true;
  button->TrackMouseLeave(true);

  Send(kInputMove, 20, 20);
  EXPECT_EQ(button->events, std::vector<std::string>{"move 10,10"});
  EXPECT_TRUE(over->events.empty());

  // Leaving: it hears so, takes itself off the list and sees no more.
  Send(kInputMove, 100, 100);
  EXPECT_EQ(button->events.back(), "leave");
  EXPECT_EQ(over->events, std::vector<std::string>{"move 100,100"});
  Send(kInputMove, 20, 20);
  EXPECT_EQ(button->events.size(), 2u);
}

TEST_F(WindowInputTest, AWindowThatStaysWatchedCapturesThePointerInItsOwnCoordinates) {
  TProbeWindow* slider = Add(screen_, "slider", TRect(100, 100, 200, 120));
  slider->untrackOnLeave = false;
  slider->consumePointer = true;
  slider->TrackMouseLeave(true);
  Send(kInputMove, 90, 300);
  EXPECT_EQ(slider->events, (std::vector<std::string>{"leave", "move -10,200"}));

  // The pointer leaving the game window ends every hover.
  TProbeWindow* other = Add(screen_, "other", TRect());
  other->TrackMouseLeave(true);
  Send(kInputLeave);
  EXPECT_EQ(slider->events.back(), "leave");
  EXPECT_EQ(other->events, std::vector<std::string>{"leave"});
}

TEST_F(WindowInputTest, AWatchedWindowThatLetsAMoveFallThroughIsNotReachedTwice) {
  // A watched window under the pointer that does not take the move (a
  // button whose mask has a hole there): the move goes on to the window
  // behind it once, and the routing under the pointer does not repeat it.
  TProbeWindow* behind = Add(screen_, "behind", TRect(0, 0, 100, 100));
  TProbeWindow* holey = Add(screen_, "holey", TRect(10, 10, 50, 50));
  holey->untrackOnLeave = false;
  holey->TrackMouseLeave(true);
  holey->onEvent = [holey](const char*) { holey->TrackMouseLeave(false); };
  Send(kInputMove, 20, 20);
  EXPECT_EQ(holey->events, std::vector<std::string>{"move 10,10"});
  EXPECT_EQ(behind->events, std::vector<std::string>{"move 20,20"});

  // Two watched windows that both let a release through: the window
  // behind, the screen and the script each hear of it once.
  TProbeWindow* other = Add(screen_, "other", TRect(10, 10, 60, 60));
  other->untrackOnLeave = false;
  holey->onEvent = nullptr;
  holey->TrackMouseLeave(true);
  other->TrackMouseLeave(true);
  behind->events.clear();
  holey->events.clear();
  Queued();
  Send(kInputLeftUp, 30, 30);
  EXPECT_EQ(holey->events, std::vector<std::string>{"up 20,20"});
  EXPECT_EQ(other->events, std::vector<std::string>{"up 20,20"});
  EXPECT_EQ(behind->events, std::vector<std::string>{"up 30,30"});
  EXPECT_EQ(Queued(), std::vector<std::string>{"4=mouse:up"});
}

TEST_F(WindowInputTest, AKeyTheFocusWindowIgnoresGoesUpItsAncestorsNotToTheWindowUnderThePointer) {
  TModalWindow* dialog = Push("dialog");
  TProbeWindow* under = Add(dialog, "under", TRect(0, 0, 200, 200));
  TProbeWindow* panel = Add(dialog, "panel", TRect(300, 0, 400, 100));
  TProbeWindow* beside = Add(panel, "beside", TRect(0, 0, 50, 20));  // behind the field
  TProbeWindow* field = Add(panel, "field", TRect(0, 0, 50, 20));
  dialog->SetFocusWindow(field);
  ASSERT_EQ(manager_->GetFocus(), field);

  // The pointer over a sibling of the focus window and over a window of
  // the dialog: neither hears the key; the panel does, once.
  for (const TPoint pointer : {TPoint(310, 10), TPoint(50, 50)}) {
    Send(kInputKeyDown, pointer.x, pointer.y, 'A');
    Send(kInputChar, pointer.x, pointer.y, '\t');
    Send(kInputKeyUp, pointer.x, pointer.y, 'A');
  }
  EXPECT_TRUE(under->events.empty());
  EXPECT_TRUE(beside->events.empty());
  EXPECT_EQ(panel->events, (std::vector<std::string>{"key 65", "char \t", "key 65", "char \t"}));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"4=raw:A", "4=raw:A"}));
}

TEST_F(WindowInputTest, OverlaysComeBeforeTheModalWindowWhenEnabledAndWhenTheyConsume) {
  TProbeWindow* target = Add(screen_, "target", TRect(0, 0, 100, 100));
  TProbeWindow* tip = new TProbeWindow("tip", TRect(0, 0, 50, 50));
  manager_->AddOverlayWindow(tip);
  Send(kInputLeftDown, 10, 10);
  EXPECT_EQ(tip->events, std::vector<std::string>{"down 10,10"});
  EXPECT_EQ(target->events, std::vector<std::string>{"down 10,10"});  // the tip let it through

  tip->consumePointer = true;
  Send(kInputLeftDown, 10, 10);
  EXPECT_EQ(target->events.size(), 1u);
  tip->SetActive(false);
  Send(kInputLeftDown, 10, 10);
  EXPECT_EQ(tip->events.size(), 2u);
  EXPECT_EQ(target->events.size(), 2u);
}

TEST_F(WindowInputTest, UnconsumedReleasesAndKeyDownsBecomePressAnyKeyMessages) {
  Send(kInputLeftDown, 5, 5);
  Send(kInputLeftUp, 5, 5);
  manager_->SetFocus(nullptr);
  Send(kInputKeyDown, 0, 0, 'A');  // no focus window: nothing
  EXPECT_EQ(Queued(), std::vector<std::string>{"4=mouse:up"});

  TProbeWindow* field = Add(screen_, "field", TRect());
  manager_->SetFocus(field);
  Send(kInputKeyDown, 0, 0, 'A');
  Send(kInputKeyDown, 0, 0, kKeyEscape);
  Send(kInputKeyDown, 0, 0, kKeyUp);
  Send(kInputKeyUp, 0, 0, 'A');
  Send(kInputChar, 0, 0, 'a');
  EXPECT_EQ(Queued(), (std::vector<std::string>{"4=raw:A", "4=raw:\x1b", "4=key:Up"}));
  EXPECT_EQ(field->events.front(), "key 65");
}

TEST_F(WindowInputTest, AWindowQueuedForDeletionIsGoneBeforeTheNextEvent) {
  TProbeWindow* doomed = Add(screen_, "doomed", TRect(0, 0, 10, 10));
  doomed->onEvent = [this, doomed](const char*) {
    screen_->RemoveChild(doomed);
    manager_->SafeDestroyWindow(doomed);
  };
  Send(kInputLeftDown, 1, 1);
  EXPECT_TRUE(manager_->IsPendingDestruction(doomed));
  Send(kInputMove, 1, 1);
  EXPECT_FALSE(manager_->IsPendingDestruction(doomed));
  EXPECT_TRUE(screen_->GetChildren().empty());
}

TEST_F(WindowInputTest, HotKeyNamesAreNormalised) {
  const char* const cases[][2] = {
      {"Ctrl-s", "ctrl-S"},       {"alt-shift-x", "shift-alt-X"}, {"control-s", "ctrl-S"},
      {"shift-Enter", "shift-enter"}, {"@o", "@O"},             {"F1", "f1"},
      {"@", "@"},
  };
  for (const auto& c : cases) EXPECT_STREQ(NormalizeHotKeyName(c[0]).CStr(), c[1]) << c[0];
}

TEST_F(WindowInputTest, HotKeysPressTheirButtonsAndSwallowTheirCharacter) {
  TModalWindow* dialog = Push("dialog");
  TTestButton* save = Add<TTestButton>(dialog, "save", TRect());
  TTestButton* open = Add<TTestButton>(dialog, "open", TRect());
  TProbeWindow* field = Add(dialog, "field", TRect());
  dialog->SetFocusWindow(field);
  dialog->RegisterHotKey("ctrl-s", "save");
  dialog->RegisterHotKey("@o", "open");

  Send(kInputKeyDown, 0, 0, 'S');  // S alone: not the hot key
  EXPECT_EQ(save->clicks, 0);
  Send(kInputKeyDown, 0, 0, 'S', kModifierControl);
  EXPECT_EQ(save->clicks, 1);
  Send(kInputKeyDown, 0, 0, 'O', kModifierShift | kModifierAlt);  // a label key fires with any modifiers
  EXPECT_EQ(open->clicks, 1);
  // The character of the press that fired is dropped; the next arrives.
  Send(kInputChar, 0, 0, 'O');
  Send(kInputChar, 0, 0, 'p');
  EXPECT_EQ(field->events.back(), "char p");
  EXPECT_EQ(std::count(field->events.begin(), field->events.end(), "char O"), 0);
  // The focus window comes first: a key it takes is no hot key.
  field->consumeKeys = true;
  Send(kInputKeyDown, 0, 0, 'S', kModifierControl);
  EXPECT_EQ(save->clicks, 1);
  field->consumeKeys = false;

  // An empty button name removes the key: it travels on as a press-any-key.
  dialog->RegisterHotKey("ctrl-S", "");
  Queued();
  Send(kInputKeyDown, 0, 0, 'S', kModifierControl);
  EXPECT_EQ(save->clicks, 1);
  EXPECT_EQ(Queued(), std::vector<std::string>{"4=raw:S"});

  // A missing button is reported; the key still counts.
  dialog->RegisterHotKey("ctrl-m", "missing");
  Send(kInputKeyDown, 0, 0, 'M', kModifierControl);
  EXPECT_NE(TakeLog().find("ERROR: Hot key button not found. Button:'missing'"), std::string::npos);
}

TEST_F(WindowInputTest, AHotKeyWithoutACharacterDoesNotEatTheNextTypedOne) {
  TModalWindow* dialog = Push("dialog");
  TTestButton* refresh = Add<TTestButton>(dialog, "refresh", TRect());
  TProbeWindow* field = Add(dialog, "field", TRect());
  dialog->SetFocusWindow(field);
  dialog->RegisterHotKey("F5", "refresh");
  Send(kInputKeyDown, 0, 0, kKeyF1 + 4);  // F5 sends no character
  EXPECT_EQ(refresh->clicks, 1);
  Send(kInputKeyDown, 0, 0, 'A');
  Send(kInputChar, 0, 0, 'a');
  Send(kInputKeyDown, 0, 0, 'B');
  Send(kInputChar, 0, 0, 'b');
  std::vector<std::string> chars;
  for (const std::string& e : field->events) {
    if (e.rfind("char", 0) == 0) chars.push_back(e);
  }
  EXPECT_EQ(chars, (std::vector<std::string>{"char a", "char b"}));
}

TEST_F(WindowInputTest, EnterAndEscapePressTheDefaultAndCancelButtons) {
  TModalWindow* dialog = Push("dialog");
  TProbeWindow* panel = Add(dialog, "panel", TRect());
  TTestButton* first = Add<TTestButton>(panel, "first", TRect());
  TTestButton* second = Add<TTestButton>(dialog, "second", TRect());
  TTestButton* hidden = Add<TTestButton>(dialog, "hidden", TRect());
  for (TTestButton* button : {first, second, hidden}) button->SetFlags(button->GetFlags() | kWindowDefaultButton);
  hidden->SetVisible(false);
  first->actionClosesDialog = second->actionClosesDialog = true;

  // Two visible default buttons: the one the walk meets last.
  Send(kInputChar, 0, 0, kKeyEnter);
  EXPECT_EQ(first->actions + second->actions, 1);
  EXPECT_EQ(first->actions, 1);
  EXPECT_EQ(hidden->actions, 0);
  Queued();

  // No cancel button: Escape becomes a kDefaultAction message.
  Send(kInputChar, 0, 0, kKeyEscape);
  EXPECT_EQ(Queued(), std::vector<std::string>{"2="});
}

TEST_F(WindowInputTest, AButtonMessageNamedWithAnAddressOpensIt) {
  TModalWindow* dialog = Push("dialog");
  TProbeWindow* link = Add(dialog, "link", TRect());
  link->BubbleMessage(new TMessage(kButtonPress, "http=https://example.org/help", link));
  link->BubbleMessage(new TMessage(kButtonPress, "http=", link));
  EXPECT_EQ(host_.urls, std::vector<std::string>{"https://example.org/help"});
  EXPECT_TRUE(Queued().empty());
}

}  // namespace
}  // namespace TL50
