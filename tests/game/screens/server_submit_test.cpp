// The score submission dialog: the send button follows the typed fields, a
// request is polled until it completes (gReturnValue, dialog closed) or
// fails (the client's error), a refused request shows its reason without
// polling, and the form's preset chunk gives back names, accounts and
// passwords exactly as stored.
#include "game/screens/server_submit.h"

#include <string>

#include "core/prefs/prefs_db.h"
#include "core/window/text.h"
#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "game/app/game_app.h"
#include "tests/game/app/game_run.h"
#include "tests/game/hud/hud_test_support.h"
#include "tests/game/screens/fake_hiscore_client.h"

namespace TL50 {
namespace {

// A missing window counts as not visible, so a lookup that fails gives a false check instead of a
// crash.
bool Visible(TWindow* window) { return window != nullptr && (window->GetFlags() & kWindowVisible) != 0; }

// Registers SubmitWindow so that MakeDialog can build the screen, and installs client_ as the
// hiscore client. TearDown uninstalls the client before the fixture goes down, because client_
// dies with the test object.
class SubmitWindowTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    script_->RegisterWindowType("SubmitWindow", &TServerSubmit::Create);
    SetHiscoreClient(&client_);
  }
  void TearDown() override {
    SetHiscoreClient(nullptr);
    HudFixture::TearDown();
  }

  TServerSubmit* MakeDialog(bool withSwitchModes = true) {
    // The SwitchModes defined here records each argument in gSwitched. Passing false leaves
    // SwitchModes undefined, which the refused-request test relies on for its "SwitchModes is nil"
    // log line.
    if (withSwitchModes) Run("gSwitched = '' function SwitchModes(on) gSwitched = gSwitched .. tostring(on) end");
    dialog_ = Push("submitdialog", TRect(0, 0, 640, 480));
    Run("MakeDialog{ SubmitWindow{ name = 'submit', w = 640, h = 480, "
        "  TextEdit{ name = 'nameedit', w = 200, h = 30, label = '' }, "
        "  TextEdit{ name = 'accountedit', y = 40, w = 200, h = 30, label = '' }, "
        "  TextEdit{ name = 'passedit', y = 80, w = 200, h = 30, label = '', password = true }, "
        "  Probe{ name = 'submittoserver', y = 120, w = 100, h = 30 }, "
        "  Text{ name = 'submiterror', y = 160, w = 600, h = 30, label = '' }, "
        "  Probe{ name = 'submitconnect', y = 200, w = 100, h = 30 }, "
        "  Probe{ name = 'submiterrorok', y = 240, w = 100, h = 30 } } }");
    // Returns null when the window is not found, which each test asserts against.
    TServerSubmit* submit = WindowCast<TServerSubmit>(dialog_->FindWindow("submit", 1));
    if (submit != nullptr) {
      // The send button, the error text and its OK button start hidden, so every test begins from
      // the same state. submitconnect is left as built, and the failure test expects the failure
      // to hide it.
      submit->FindWindow("submittoserver")->SetVisible(false);
      submit->FindWindow("submiterror")->SetVisible(false);
      submit->FindWindow("submiterrorok")->SetVisible(false);
    }
    return submit;
  }

  // Lets the dialog's clock run on by the milliseconds, a frame at a time.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Each frame adds 20 ms to the clock and 0.02 s to the update, so Frames(6) runs 120 ms.
      time_.Advance(20);
      manager_->Update(0.02f);
    }
  }

  std::string ErrorText(TServerSubmit* submit) {
    return WindowCast<TText>(submit->FindWindow("submiterror"))->GetLabel().CStr();
  }

  // A shared client whose poll replies, errors and refusal each test sets. It records the
  // requests, the last password and the poll count.
  TFakeHiscoreClient client_;
};

TEST_F(SubmitWindowTest, TheSendButtonShowsOnlyWhileANameOrAnAccountIsTyped) {
  TServerSubmit* submit = MakeDialog();
  ASSERT_NE(submit, nullptr);
  TWindow* send = submit->FindWindow("submittoserver");
  auto* name = WindowCast<TTextEdit>(submit->FindWindow("nameedit"));
  auto* account = WindowCast<TTextEdit>(submit->FindWindow("accountedit"));
  // Send shows when the name or the account is non-empty. Trace: "A" shows it; clearing the name
  // with the account empty hides it; "b" in the account shows it; "c" in the name keeps it;
  // clearing the account with "c" left keeps it; clearing the name then hides it.
  const struct {
    TTextEdit* edit;
    const char* text;
    bool shown;
  } steps[] = {{name, "A", true}, {name, "", false}, {account, "b", true}, {name, "c", true}, {account, "", true},
               {name, "", false}};
  for (const auto& step : steps) {
    step.edit->SetLabel(step.text);
    TMessage changed(kTextEditChanged, step.edit->GetName(), step.edit);
    // Every change message must be taken by the window.
    EXPECT_TRUE(submit->OnMessage(&changed));
    EXPECT_EQ(Visible(send), step.shown) << step.edit->GetName().CStr() << " '" << step.text << "'";
  }
  TMessage press(kButtonPress, "submittoserver", nullptr);
  // A press of the send button is not handled by the window itself, so OnMessage returns false.
  EXPECT_FALSE(submit->OnMessage(&press));
}

TEST_F(SubmitWindowTest, ARequestIsPolledUntilItCompletesAndClosesTheDialog) {
  // Runs once with an unqualified reply and once with a qualified one, building a fresh dialog
  // each time.
  for (const bool qualified : {false, true}) {
    TServerSubmit* submit = MakeDialog();
    ASSERT_NE(submit, nullptr);
    client_.qualified = qualified;
    // Polling stops at the third entry, so six frames must make exactly three polls, not six.
    client_.polls = {1, 1, 0};
    Run("gReturnValue = nil; SubmitToServer('Ann', 'acc', 'secret', true, true)");
    // With an account typed, the request goes under the account, carries the password and is
    // remembered.
    EXPECT_EQ(client_.TakeRequests(), "submit acc kinds=2 remember=1 ");
    EXPECT_EQ(client_.lastPassword, "secret");
    EXPECT_EQ(Global("gSwitched"), "true");
    Frames(6);
    EXPECT_EQ(client_.pollCount, 3) << "polling ends with the reply";
    EXPECT_EQ(Global("gReturnValue"), qualified ? "qualified" : "success");
    EXPECT_NE(manager_->GetTopModal(), dialog_) << "the dialog closes";
    // Once the dialog closes, SubmitToServer is gone from the script.
    Run("result = type(SubmitToServer)");
    EXPECT_EQ(Global("result"), "nil");
    // client_ outlives the loop, so the count is reset before the second pass.
    client_.pollCount = 0;
  }
}

TEST_F(SubmitWindowTest, AFailedRequestShowsTheClientsErrorAndStaysOpen) {
  TServerSubmit* submit = MakeDialog();
  ASSERT_NE(submit, nullptr);
  // The error text contains markup. The error window is expected to show it with a backslash
  // before each '<', so it is displayed as text and not read as a link.
  client_.error = "Wrong <a id='submittoserver'>password</a>";
  client_.polls = {1, 2};
  Run("SubmitToServer('Ann', '', 'typed', true, false)");
  // Anonymous: under the name, without the password, never remembered.
  EXPECT_EQ(client_.TakeRequests(), "submit Ann kinds=-1 remember=0 ");
  // Without an account the typed password is not sent: the client records an empty one.
  EXPECT_EQ(client_.lastPassword, "");
  Frames(6);
  EXPECT_EQ(client_.pollCount, 2);
  EXPECT_TRUE(Visible(submit->FindWindow("submiterror")));
  EXPECT_EQ(ErrorText(submit), "Wrong \\<a id='submittoserver'>password\\</a>");
  EXPECT_FALSE(Visible(submit->FindWindow("submitconnect")));
  EXPECT_TRUE(Visible(submit->FindWindow("submiterrorok")));
  EXPECT_EQ(manager_->GetTopModal(), dialog_);
}

TEST_F(SubmitWindowTest, ARefusedRequestShowsWhyAndIsNotPolled) {
  client_.refuse = true;
  // Each case is refused by the client. Only a fragment of its reason is checked, since the text
  // around it may vary.
  const struct {
    const char* call;
    const char* reason;
  } cases[] = {
      {"SubmitToServer('Ren\\195\\169e', '', '', false, false)", "letters without accents"},
      {"SubmitToServer('', 'Ann', 'pw', false, false)", "no score or medal"},
  };
  for (const auto& refused : cases) {
    TServerSubmit* submit = MakeDialog(false);
    ASSERT_NE(submit, nullptr);
    // A poll reply is queued, but a refused request must never poll, so the count stays 0.
    client_.polls = {0};
    Run(std::string("gReturnValue = nil; ") + refused.call);
    Frames(4);
    EXPECT_EQ(client_.pollCount, 0) << refused.call;
    EXPECT_NE(ErrorText(submit).find(refused.reason), std::string::npos) << ErrorText(submit);
    EXPECT_TRUE(Visible(submit->FindWindow("submiterror")));
    EXPECT_TRUE(Visible(submit->FindWindow("submiterrorok")));
    // Global gives "" for nil, so this checks that gReturnValue was never set.
    EXPECT_EQ(Global("gReturnValue"), "") << "no success is reported";
    EXPECT_EQ(manager_->GetTopModal(), dialog_);
  }
  // The script defined no SwitchModes: a log line, no Lua error.
  const std::string log = TakeLog();
  EXPECT_NE(log.find("SwitchModes is nil, not a function"), std::string::npos) << log;
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

TEST(SubmitSetupVarsTest, NamesAccountsAndPasswordsComeBackExactly) {
  TFakeHiscoreClient client;
  // This stored score is what the non-medal chunk must report as gEligibleScore, 1200.
  client.playerScores[2] = 1200;
  SetHiscoreClient(&client);
  TGameRun game;
  // The values carry quotes, backslashes, line ends, Lua comment and long-bracket markers,
  // non-ASCII bytes, a control byte and attempts to close a string and run gHacked = true. Each
  // must round-trip through the generated chunk unchanged.
  const std::string values[] = {
      "O'Neil", "say \"hi\"", "back\\slash\\", "two\nlines\r\n", "tab\tand \\n", "]] --[[", "Zo\xC3\xABy 7",
      "\"); gHacked = true; --", "\\\"); gHacked = true; --", "bell\x07" "9",
  };
  std::string failures, log;
  game.Run([&](int) {
    RunLua("CreateNewUser('Ann')");
    RunLua("PushModal('submitdialog'); MakeDialog{ SubmitWindow{ name = 'submit', w = 100, h = 100 } }");
    TWindowScript* script = GetWindowManager()->GetScript();
    RunLua("function SwitchModes() end");
    for (const std::string& value : values) {
      client.hasAccount = true;
      client.account = value + "@acc";
      client.password = value + "#pw";
      // The value is passed through a global instead of being spliced into Lua source, so the
      // test's own call cannot be broken by the characters under test.
      script->SetGlobalString("gTyped", value.c_str());
      RunLua("SubmitToServer(gTyped, '', '', false, false)");
      // The globals are cleared before the chunk runs, so any value read afterwards can only have
      // come from the chunk. gHacked staying nil shows that no value escaped its string.
      const std::string flags = RunLua("gNameEdit, gAccountEdit, gPassEdit, gRemember, gMedalsMode, gEligibleScore, gHacked = nil "
             "local chunk = GetLuaServerSubmitSetupVars(false) "
             "assert(loadstring(chunk))() "
             "result = tostring(gRemember) .. ' ' .. tostring(gMedalsMode) .. ' ' .. tostring(gEligibleScore) .. "
             "  ' ' .. tostring(gHacked)");
      // With an account stored and medals mode off, the chunk must set remember true, medals mode
      // false and the score 1200.
      if (flags != "true false 1200 nil") failures += "flags '" + flags + "' for " + value + "\n";
      const std::string name = script->GetGlobalString("gNameEdit").CStr();
      const std::string account = script->GetGlobalString("gAccountEdit").CStr();
      const std::string password = script->GetGlobalString("gPassEdit").CStr();
      if (name != value) failures += "name '" + name + "' for '" + value + "'\n";
      if (account != value + "@acc") failures += "account '" + account + "' for '" + value + "'\n";
      // This failure message leaves the received password out, so a failing run does not print
      // stored passwords.
      if (password != value + "#pw") failures += "password for '" + value + "'\n";
    }
    // Medals mode has no score; without a stored account the fields are
    // empty and nothing is remembered.
    client.hasAccount = false;
    // In medals mode gEligibleScore must stay nil. Without a stored account the account and
    // password are empty strings and remember is false.
    const std::string medals = RunLua("gEligibleScore = nil; assert(loadstring(GetLuaServerSubmitSetupVars(true)))() "
           "result = gAccountEdit .. '|' .. gPassEdit .. '|' .. tostring(gRemember) .. '|' .. "
           "tostring(gMedalsMode) .. '|' .. tostring(gEligibleScore)");
    if (medals != "||false|true|nil") failures += "medals mode: " + medals + "\n";
    log = game.ReadLog();
    return false;
  });
  SetHiscoreClient(nullptr);
  EXPECT_EQ(failures, "");
  // Passwords carry "#pw", so finding it anywhere in the log means a password was written there.
  EXPECT_EQ(log.find("#pw"), std::string::npos) << "a password reached the log";
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

}  // namespace
}  // namespace TL50
