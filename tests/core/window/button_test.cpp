/*
 * Drives TButton through the widget fixture: buttons are built from script style strings, input
 * goes through the window manager, and the checks read which layer pictures are visible, the
 * button state, and what the script's message and command queues hold. Send delivers an event and
 * then processes the messages it posted, so state and queues are settled before each check. Shown
 * lists the visible children front first, by a picture's texture name or else by the window's
 * name. Plays counts the log lines that a sound play writes when no sound manager is present.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/sound/sound.h"
#include "core/window/button.h"
#include "core/window/image.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/core/window/widget_test_support.h"

namespace TL50 {
namespace {

class ButtonTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    SetButtonLink(nullptr);  // the buttons' own link
    // Four 40 x 20 pictures, whose size the buttons take, as the width check expects.
    for (const char* name : {"n", "p", "r", "x"}) AddTexture(name, 40, 20);
  }

  // The names of the shown pictures, front first ("" when none).
  static std::string Shown(TButton* button) {
    std::string shown;
    for (TWindow* child : button->GetChildren()) {
      // Only visible children count, since the pictures of the layers not shown are hidden.
      if ((child->GetFlags() & kWindowVisible) == 0) continue;
      TImage* image = WindowCast<TImage>(child);
      if (!shown.empty()) shown += ",";
      // A child with no picture, such as a caption, is listed by its window name.
      shown += image && image->GetTexture() ? image->GetTexture()->GetFileName().CStr() : child->GetName().CStr();
    }
    return shown;
  }

  // The event, and the messages it posted delivered (as the next frame
  // step would).
  void Send(int32_t kind, int32_t x, int32_t y) {
    manager_->HandleInput(Event(kind, x, y));
    manager_->ProcessMessages();
  }

  // Times the log says a sound was played since the last call.
  int Plays() {
    // TakeLog drains the log, so each call counts only plays since the previous call. Searching
    // again from one past each hit counts every occurrence.
    const std::string log = TakeLog();
    int count = 0;
    for (size_t at = log.find("no sound manager to play"); at != std::string::npos;
         at = log.find("no sound manager to play", at + 1)) {
      ++count;
    }
    return count;
  }
};

// Each case builds a fresh button and walks pointer steps onto it at (10, 10) or away at (300,
// 300), checking the pictures after each step.
TEST_F(ButtonTest, StatesShowTheirLayers) {
  struct Step {
    int32_t kind;  // 0: set the state directly
    int32_t x, y;
    const char* shown;
  };
  struct Case {
    const char* style;
    std::vector<Step> steps;
  } cases[] = {
      // Push: press, release inside, leave.
      {"graphics = {'n', 'p', 'r'}",
       {{-1, 0, 0, "n"},
        {kInputMove, 10, 10, "r"},
        {kInputLeftDown, 10, 10, "p"},
        {kInputLeftUp, 10, 10, "r"},
        {kInputMove, 300, 300, "n"}}},
      // A toggle that is on: layer 1 normal, 0 pressed, 3 in rollover.
      {"type = kToggle, on = true, graphics = {'n', 'p', 'r', 'x'}",
       {{-1, 0, 0, "p"}, {kInputMove, 10, 10, "x"}, {kInputLeftDown, 10, 10, "n"}}},
      // One name fills every layer.
      {"graphics = {'n'}", {{-1, 0, 0, "n"}, {kInputMove, 10, 10, "n"}, {kInputLeftDown, 10, 10, "n"}}},
      // An empty first name leaves layer 0 without a picture.
      {"graphics = {'', 'p'}", {{-1, 0, 0, ""}, {kInputLeftDown, 10, 10, "p"}, {kInputLeftUp, 10, 10, "p"}}},
      // A caption made after the pictures is in every layer.
      {"graphics = {'n', 'p', 'r'}, Probe{ name = 'label' }",
       {{-1, 0, 0, "label,n"}, {kInputMove, 10, 10, "label,r"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new name per case, so Build finds this case's button.
    const std::string name = "b" + std::to_string(++n);
    TButton* button = Build<TButton>("Button{ name = '" + name + "', x = 0, y = 0, " + c.style + " }", name.c_str());
    ASSERT_NE(button, nullptr) << c.style;
    EXPECT_EQ(button->GetWidth(), 40) << c.style;
    int step = 0;
    for (const Step& s : c.steps) {
      // A negative kind sends nothing and only checks the starting pictures.
      if (s.kind >= 0) Send(s.kind, s.x, s.y);
      EXPECT_EQ(Shown(button), s.shown) << c.style << " step " << step++;
    }
    // The pointer leaves first, so no rollover or press outlives the button before it is detached
    // and destroyed.
    Send(kInputMove, 300, 300);
    button->GetParent()->RemoveChild(button);
    manager_->SafeDestroyWindow(button);
  }
}

TEST_F(ButtonTest, ALayerOutsideTheLayersIsRefusedWithALogLine) {
  TButton* button = Build<TButton>("Button{ name = 'b', graphics = {'n', 'p', 'r'} }", "b");
  ASSERT_NE(button, nullptr);
  // Layer 1 ('p') is the known state that the refused calls must leave unchanged.
  button->SetLayer(1);
  TakeLog();
  // The log reports 4 layers for three pictures, so 4 and 5 are past the end and -2 is below -1.
  for (int32_t index : {4, 5, -2}) {
    button->SetLayer(index);
    EXPECT_EQ(button->GetLayer(), 1) << index;
    EXPECT_EQ(Shown(button), "p") << index;
    EXPECT_NE(TakeLog().find("no layer " + std::to_string(index) + " of 4"), std::string::npos) << index;
  }
  // -1 shows layer 0; a window added then is in every layer.
  button->SetLayer(-1);
  auto* caption = new TProbeWindow("caption", TRect(0, 0, 5, 5));
  // Added while layer 0 shows, the caption joins every layer and stays visible as each one is
  // shown.
  button->AddChild(caption, true);
  for (int32_t index : {3, 2, 0}) {
    button->SetLayer(index);
    EXPECT_NE(caption->GetFlags() & kWindowVisible, 0u) << index;
  }
  // A window taken out leaves every layer.
  button->RemoveChild(caption);
  // Removal must clear the window from each layer's list, not just from the current one.
  for (uint32_t layer = 0; layer < button->GetLayerCount(); ++layer) {
    const std::vector<TWindow*>& windows = button->GetLayerWindows(layer);
    EXPECT_EQ(std::find(windows.begin(), windows.end(), caption), windows.end()) << layer;
  }
  // Once taken out of the button, the caption is the test's to delete.
  delete caption;
}

TEST_F(ButtonTest, AMaskMakesDarkPixelsHolesThatPassThePointerOn) {
  // This is a 2 x 2 mask on a 40 x 20 button: pixel (0, 0) covers 0..19 by 0..9, and pixel (1, 0)
  // covers 20..39 by 0..9.
  auto mask = AddTexture<TPixelTexture>("round", 2, 2);
  mask->SetPixel(0, 0, 0xFF140000);  // red 20: on the button
  mask->SetPixel(1, 0, 0xFF131313);  // 19, 19, 19: a hole
  Run("MakeDialog{ Probe{ name = 'behind', x = 0, y = 0, w = 100, h = 100 } }");
  dialog_ = manager_->GetTopModal();
  // The window behind the button shows whether a hole passes the pointer on.
  auto* behind = static_cast<TProbeWindow*>(dialog_->FindWindow("behind", 1));
  TButton* button = Build<TButton>("Button{ name = 'round', mask = 'round', graphics = {'n', 'p', 'r'} }", "round");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->HasMask());
  // The 40 x 20 button maps 20 x 10 pixels onto each mask pixel.
  Send(kInputMove, 5, 5);
  EXPECT_EQ(button->GetState(), uint32_t(TButton::kRollover));
  EXPECT_TRUE(behind->events.empty());
  // (25, 5) falls on the hole pixel, so the button leaves rollover and the window behind gets the
  // move.
  Send(kInputMove, 25, 5);
  EXPECT_EQ(button->GetState(), uint32_t(TButton::kNormal));
  EXPECT_EQ(behind->events, std::vector<std::string>{"move 25,5"});  // once, not again by the routing
  // A press on a hole is the button's, but leaves it normal.
  Send(kInputLeftDown, 25, 5);
  EXPECT_EQ(button->GetState(), uint32_t(TButton::kNormal));

  // A mask that cannot be read leaves the button without one (logged).
  TakeLog();
  // An unlockable mask texture cannot be read, so the next button is built without a mask.
  mask->lockable = false;
  TButton* plain = Build<TButton>("Button{ name = 'plain', mask = 'round', graphics = {'n'} }", "plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->HasMask());
  EXPECT_NE(TakeLog().find("the mask \"round\" cannot be read"), std::string::npos);
}

TEST_F(ButtonTest, SwitchingARadioButtonOnSwitchesItsGroupOff) {
  // There are two groups: a, b and c after the first BeginGroup, and d after the second.
  Run("MakeDialog{ BeginGroup(), Button{ name = 'a', type = kRadio, on = true },"
      "  Button{ name = 'b', type = kRadio, on = true }, Button{ name = 'c', type = kRadio },"
      "  BeginGroup(), Button{ name = 'd', type = kRadio, on = true } }");
  TModalWindow* dialog = manager_->GetTopModal();
  auto radio = [&](const char* name) { return WindowCast<TButton>(dialog->FindWindow(name, 1)); };
  // "b" switched "a" off as it was made.
  EXPECT_FALSE(radio("a")->IsOn());
  EXPECT_TRUE(radio("b")->IsOn());
  // Switching c on turns off every other button of its group but leaves d, in the other group, on.
  radio("c")->SetToggleState(true);
  EXPECT_FALSE(radio("a")->IsOn());
  EXPECT_FALSE(radio("b")->IsOn());
  EXPECT_TRUE(radio("c")->IsOn());
  EXPECT_TRUE(radio("d")->IsOn());

  // Without a group start nobody is switched off.
  Run("MakeDialog{ Probe{ name = 'loose', Button{ name = 'e', type = kRadio, on = true },"
      "  Button{ name = 'f', type = kRadio, on = true } } }");
  TWindow* loose = dialog->FindWindow("loose", 1);
  EXPECT_TRUE(WindowCast<TButton>(loose->FindWindow("e", 1))->IsOn());
  EXPECT_TRUE(WindowCast<TButton>(loose->FindWindow("f", 1))->IsOn());

  // A click on a radio button switches it on.
  TButton* a = radio("a");
  // Click turns a on and, through its group, turns c off.
  a->Click();
  EXPECT_TRUE(a->IsOn());
  EXPECT_FALSE(radio("c")->IsOn());
}

TEST_F(ButtonTest, ACloseButtonPostsTheCloseMessageThenItsPress) {
  // The panel gets focus, and the close message it is expected to receive carries the dialog's
  // serial string.
  dialog_ = Push("dialog", TRect(0, 0, 640, 480));
  Run("MakeDialog{ Probe{ name = 'panel', w = 200, h = 100,"
      "  Button{ name = 'ok', close = true, graphics = {'n', 'p', 'r'} } } }");
  auto* panel = static_cast<TProbeWindow*>(dialog_->FindWindow("panel", 1));
  manager_->SetFocus(panel);
  const std::string serial = dialog_->GetSerialString().CStr();
  // Empties the script's queue so that only this click's messages are counted.
  Run("gMessageQueue = {}");
  // HandleInput is called alone, without processing, so both queued messages can be counted before
  // delivery.
  manager_->HandleInput(Event(kInputLeftDown, 10, 10));
  manager_->HandleInput(Event(kInputLeftUp, 10, 10));
  EXPECT_EQ(manager_->GetQueuedMessageCount(), 2u);
  // The return value holds the button's name at release, before any message is processed.
  EXPECT_EQ(Global("gReturnValue"), "ok");
  manager_->ProcessMessages();
  // The close message closes the dialog; the press then reaches the script.
  EXPECT_EQ(panel->messages, std::vector<std::string>({"1:" + serial}));
  EXPECT_EQ(manager_->GetTopModal(), screen_);
  Run("names = ''; for _, m in ipairs(gMessageQueue) do names = names .. m.type .. ':' .. m.name .. ' ' end");
  // Only the press message is left for the script, since the close message went to the panel.
  EXPECT_EQ(Global("names"), "3:ok ");
}

TEST_F(ButtonTest, PressAndReleaseOutsideIsNoClick) {
  Run("MakeDialog{ Button{ name = 'ok', graphics = {'n', 'p', 'r'} } }");
  TButton* ok = WindowCast<TButton>(manager_->GetTopModal()->FindWindow("ok", 1));
  ASSERT_NE(ok, nullptr);
  Run("gMessageQueue = {}");
  Send(kInputLeftDown, 10, 10);
  EXPECT_EQ(ok->GetState(), uint32_t(TButton::kPressed));
  // A release away from the button returns it to normal without a press.
  Send(kInputLeftUp, 300, 300);
  EXPECT_EQ(ok->GetState(), uint32_t(TButton::kNormal));
  Run("pressed = 0; for _, m in ipairs(gMessageQueue) do if m.type == kButtonPress then pressed = pressed + 1 end end");
  EXPECT_EQ(Global("pressed"), "0");
  Send(kInputLeftDown, 10, 10);
  Send(kInputLeftUp, 10, 10);
  Run("pressed = 0; for _, m in ipairs(gMessageQueue) do if m.type == kButtonPress then pressed = pressed + 1 end end");
  EXPECT_EQ(Global("pressed"), "1");
}

TEST_F(ButtonTest, ACommandKnowsItsButtonsNameWhateverTheNameHolds) {
  // These names hold quotes, brackets and script syntax. Each reaches the script as the global
  // 'wanted', so the style text stays the same.
  for (const char* name : {"plain", "a]]b", "x'); os.exit(1) --"}) {
    script_->SetGlobalString("wanted", name);
    Run("gCommandQueue = {}; gMessageQueue = {}; seen = nil;"
        "MakeDialog{ Button{ name = wanted, graphics = {'n'}, command = function() seen = GetButtonName() end } }");
    TButton* button = WindowCast<TButton>(manager_->GetTopModal()->FindWindow(name, 1));
    ASSERT_NE(button, nullptr) << name;
    // Click queues the command in gCommandQueue, and the script loop below runs it. The command
    // message is named 'LuaAction:' plus the button's name.
    button->Click();
    Run("for _, command in ipairs(gCommandQueue) do command() end;"
        "for _, m in ipairs(gMessageQueue) do if m.type == kCommandOnly then commandMessage = m.name end end");
    EXPECT_EQ(Global("seen"), name);
    EXPECT_EQ(Global("commandMessage"), std::string("LuaAction:") + name);
    button->GetParent()->RemoveChild(button);
    manager_->SafeDestroyWindow(button);
  }
}

TEST_F(ButtonTest, TheRolloverSoundPlaysOnceOnEntryAndTheClickSoundOnClick) {
  TSoundBuildersInstalled builders;
  TSoundHandle over = CreateSoundAsset("over?inmemory", SoundFixture("chord_stereo.ogg"), 0, true);
  TSoundHandle click = CreateSoundAsset("click?inmemory", SoundFixture("chord_stereo.ogg"), 0, true);
  over->EnsureLoaded();
  click->EnsureLoaded();
  Run("MakeDialog{ Button{ name = 'ok', sound = 'click', rolloversound = 'over', graphics = {'n', 'p', 'r'} } }");
  // Clears the lines logged while building, so the play counts start at zero.
  TakeLog();
  // Entering plays the rollover sound, and moving inside does not play it again.
  Send(kInputMove, 10, 10);
  EXPECT_EQ(Plays(), 1);
  Send(kInputMove, 12, 10);
  EXPECT_EQ(Plays(), 0);
  Send(kInputLeftDown, 12, 10);  // pressing plays nothing
  EXPECT_EQ(Plays(), 0);
  Send(kInputLeftUp, 12, 10);  // the click sound, and the rollover sound on coming back from the press
  EXPECT_EQ(Plays(), 2);
  Send(kInputMove, 300, 300);
  EXPECT_EQ(Plays(), 0);
  // A missing sound plays nothing and says so once.
  Run("MakeDialog{ Button{ name = 'quiet', x = 100, sound = 'nothing', graphics = {'n'} } }");
  EXPECT_NE(TakeLog().find("no sound \"nothing\""), std::string::npos);
}

TEST_F(ButtonTest, HotKeysAndEnterReachTheButtonsThroughTheirLink) {
  // 'save' runs a command, and 'go' is the default button, which Enter reaches.
  Run("MakeDialog{ Button{ name = 'save', graphics = {'n'}, command = function() saved = (saved or 0) + 1 end },"
      "  Button{ name = 'go', x = 100, default = true, graphics = {'n'} } }");
  TModalWindow* dialog = manager_->GetTopModal();
  dialog->RegisterHotKey("ctrl-s", "save");
  // The link tells buttons apart from other windows, and the dialog is not a button.
  EXPECT_TRUE(GetButtonLink().IsButton(dialog->FindWindow("save", 1)));
  EXPECT_FALSE(GetButtonLink().IsButton(dialog));
  Run("gMessageQueue = {}");
  // Ctrl-S fires the hot key. Enter is sent as both a key-down and a character, yet 'go' is
  // expected to be pressed only once.
  manager_->HandleInput(Event(kInputKeyDown, 0, 0, 's', kModifierControl));
  manager_->HandleInput(Event(kInputKeyDown, 0, 0, 13));
  manager_->HandleInput(Event(kInputChar, 0, 0, 13));
  Run("names = ''; for _, m in ipairs(gMessageQueue) do"
      "  if m.type == kButtonPress or m.type == kCommandOnly then"
      "    names = names .. m.type .. ':' .. m.name .. ' ' end end");
  // The expected order is save's command message, then save's press, then go's press.
  EXPECT_EQ(Global("names"), "8:LuaAction:save 3:save 3:go ");
}

}  // namespace
}  // namespace TL50
