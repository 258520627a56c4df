// The player screens in the running game: the new-player form keeps its
// name field clean, shows Start only for a usable name and makes the
// player; the choose-player screen hands the players to its script.
#include "game/screens/choose_player.h"
#include "game/screens/player_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/prefs/prefs_db.h"
#include "core/script/script_message.h"
#include "core/window/button.h"
#include "core/window/input_event.h"
#include "core/window/key_code.h"
#include "core/window/modal_window.h"
#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "tests/game/app/game_run.h"

namespace TL50 {
namespace {

// Defines one string-table row whose key is enternameprompt and whose text is the prompt. Step 1
// expects the empty field to show this prompt, and steps 2 and 3 use the same text. A change here
// must change those checks too.
const char kPlayerStrings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook><Worksheet><Table>\n"
    "<Row><Cell><Data>enternameprompt</Data></Cell><Cell><Data>Type your name</Data></Cell></Row>\n"
    "</Table></Worksheet></Workbook>\n";

// Pushes a modal named 'newplayer' and builds the form inside it. The steps find the field, the
// Start button and the note by these names, so renaming any of them makes its FindUnderTop call
// return null.
const char kNewPlayerDialog[] =
    "PushModal('newplayer'); MakeDialog{ name = 'newplayer', PlayerScreen{ name = 'playerscreen', w = 600, h = 400, "
    "TextEdit{ name = 'nameedit', x = 10, y = 10, w = 300, h = 30, length = 20 }, "
    "Button{ name = 'startgame', x = 10, y = 60, w = 100, h = 30 }, "
    "Text{ name = 'playernote', x = 10, y = 120, w = 300, h = 60, label = '#note' } } }";

// Returns null until the dialog exists. Step 1 checks this and ends the run at once rather than
// calling through a null field.
TTextEdit* NameEdit() { return WindowCast<TTextEdit>(FindUnderTop("nameedit")); }

// Any message makes the screen look at its name field again.
void Poke() { GetWindowManager()->PostMessage(new TMessage(kGeneric, "poke", nullptr)); }

std::string Prefs(const char* key) {
  // Reads the current user's stored value for the key. A missing key gives the empty default, so
  // an unsaved field shows up as an empty part of the joined string in step 5.
  return TGameApp::GetInstance()->GetPrefsDB()->GetValue(key, "", TPrefsDB::kCurrentUser).CStr();
}

// Each call of the callback runs one step. Returning true asks for the next step and returning
// false ends the run. The results are captured into locals and checked only after Run returns, so
// one bad step does not hide the checks of the others.
TEST(PlayerScreenTest, TheNameFieldIsCleanedAndSavingMakesThePlayer) {
  TGameRun game;
  game.WriteAsset("strings.xml", kPlayerStrings);
  std::string prompt, typed, refusedEmpty, refusedPrompt, refusedDeleted, saved, result, top, types;
  // Each flag starts at the opposite of the value the test expects. A step that never runs
  // therefore fails its check instead of passing by default.
  bool startWhileTyped = false, startForPrompt = true, startForEmpty = true, inUse = false, appInUse = false;
  bool openAfterRefusal = false, rotatedNoteKept = false;
  game.Run([&](int step) {
    switch (step) {
      case 1:
        RunLua(kNewPlayerDialog);
        if (NameEdit() == nullptr) return false;
        prompt = NameEdit()->GetLabel().CStr();
        rotatedNoteKept = FindUnderTop("playernote") != nullptr;
        // The field gets the focus and is emptied before typing, so TypeText reaches it and starts
        // from nothing. From "  Ann " the test expects "Ann ": the leading spaces go, the trailing
        // one stays.
        GetWindowManager()->SetFocus(NameEdit());
        NameEdit()->SetLabel("");
        TypeText("  Ann ");
        return true;
      case 2:
        typed = NameEdit()->GetLabel().CStr();
        // Start must show for a name that is still being typed, even with its trailing space.
        startWhileTyped = FindUnderTop("startgame")->IsVisible();
        // Setting the label by hand sends no change notice, so Poke makes the screen look again.
        // With the prompt text as the name, Start must hide.
        NameEdit()->SetLabel("Type your name");
        Poke();
        return true;
      case 3:
        startForPrompt = FindUnderTop("startgame")->IsVisible();
        // Saving with the prompt as the name is refused. The user count stays "0", and the log
        // gets the "still the prompt" line.
        RunLua("SavePlayerSettings()");
        refusedPrompt = RunLua("result = tostring(GetNumUsers())");
        NameEdit()->SetLabel("");
        Poke();
        return true;
      case 4:
        startForEmpty = FindUnderTop("startgame")->IsVisible();
        RunLua("SavePlayerSettings()");
        refusedEmpty = RunLua("result = tostring(GetNumUsers())");
        // Delete empties the field without telling anyone: Start still shows.
        NameEdit()->SetLabel("B");
        Poke();
        return true;
      case 5:
        // Left puts the caret before the single "B" and Delete removes it. The field is now empty
        // while Start is still showing, so the only thing that refuses this save is
        // SavePlayerSettings' own check.
        SendInput(kInputKeyDown, kKeyLeft);
        SendInput(kInputKeyDown, kKeyDelete);
        RunLua("SavePlayerSettings()");
        refusedDeleted = RunLua("result = tostring(GetNumUsers())");
        openAfterRefusal = TopModalName() == "newplayer";
        // Ann now exists, and the field holds "Ann " with a trailing space. The test expects
        // IsNameInUse without an argument to find her, so the field's name is compared without
        // that space.
        RunLua("CreateNewUser('Ann')");
        NameEdit()->SetLabel("Ann ");
        inUse = RunLua("result = tostring(IsNameInUse())") == "true";
        RunLua("CreateNewUser('Bob'); SetCurrentUser(0)");
        NameEdit()->SetLabel("Cy ");
        // This chunk leaves gReturnValue in result. The empty chunk on the next line only reads
        // that value back, and the test expects "playerscreen".
        RunLua("SavePlayerSettings(); result = tostring(gReturnValue)");
        result = RunLua("");
        // The four saved values are joined with commas. The expected "Cy,1,Male,Female" shows that
        // the trailing space of "Cy " is gone from the stored name.
        saved = Prefs("name") + "," + Prefs("PlayerType") + "," + Prefs("LoveInterstGender") + "," +
                Prefs("PlayerGender");
        return true;
      case 6:
        top = TopModalName();
        // Once the dialog is closed, IsNameInUse takes a name again. 'Cy' was just saved, so the
        // answer is true.
        appInUse = RunLua("result = tostring(IsNameInUse('Cy'))") == "true";
        // The late call must still find a function, yet the user count must not change: type
        // "function" plus a difference of 0 gives "function0".
        types = RunLua("local users = GetNumUsers(); SavePlayerSettings(); "
                       "result = type(SavePlayerSettings) .. (GetNumUsers() - users)");
        return false;
      default:
        return false;
    }
  });
  EXPECT_EQ(prompt, "Type your name");
  EXPECT_TRUE(rotatedNoteKept);
  EXPECT_EQ(typed, "Ann ") << "only leading white space goes while typing";
  EXPECT_TRUE(startWhileTyped);
  EXPECT_FALSE(startForPrompt);
  EXPECT_FALSE(startForEmpty);
  EXPECT_EQ(refusedPrompt, "0");
  EXPECT_EQ(refusedEmpty, "0");
  EXPECT_EQ(refusedDeleted, "0");
  EXPECT_TRUE(openAfterRefusal) << "a refused name leaves the dialog open";
  EXPECT_TRUE(inUse) << "the field's name without its trailing space";
  EXPECT_EQ(saved, "Cy,1,Male,Female");
  EXPECT_EQ(result, "playerscreen");
  EXPECT_NE(top, "newplayer") << "saving closes the dialog";
  EXPECT_TRUE(appInUse) << "the application's IsNameInUse (name) is back";
  EXPECT_EQ(types, "function0") << "a late SavePlayerSettings does nothing";
  // One log must hold both refusal lines, the prompt one from step 3 and the empty one from step 4
  // or 5, and no Lua error.
  const std::string log = game.ReadLog();
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
  EXPECT_NE(log.find("SavePlayerSettings: the name is empty"), std::string::npos) << log;
  EXPECT_NE(log.find("SavePlayerSettings: the name is still the prompt"), std::string::npos) << log;
}

// The radio buttons are named button0, button1 and button3, with no button2. Toggling the third
// one is expected to select user 3 (P3), not user 2, so the selection follows the number in the
// button's name rather than its place among the buttons.
const char kChooseDialog[] =
    "PushModal('chooseplayer'); MakeDialog{ name = 'chooseplayer', ChoosePlayerWindow{ name = 'choose', w = 600, "
    "h = 400, Button{ name = 'button0', type = kRadio, w = 10, h = 10 }, "
    "Button{ name = 'button1', type = kRadio, y = 20, w = 10, h = 10 }, "
    "Button{ name = 'button3', type = kRadio, y = 40, w = 10, h = 10 } } }";

TEST(ChoosePlayerTest, ThePlayersReachTheScriptAsStored) {
  TGameRun game;
  std::string sent, selected, chosen, resent, afterwards;
  game.Run([&](int step) {
    if (step == 1) {
      // This creates twelve users: a name with a quote, one with markup, then P2 to P11. Current
      // is set to 4. The expected sent string has count 12 but lists only the first ten names (up
      // to P9).
      RunLua("CreateNewUser(\"O'Neil\"); CreateNewUser(\"<a id='x'>\") "
             "for i = 2, 11 do CreateNewUser('P' .. i) end; SetCurrentUser(4) "
             "function UpdatePlayerChoices(current, count, names) "
             "  sent = current .. ';' .. count .. ';' .. table.concat(names, '|') end");
      // Building the screen is what calls UpdatePlayerChoices, which fills sent before anything
      // else touches it.
      RunLua(kChooseDialog);
      sent = RunLua("result = sent");
      // With no radio button on, the selection is user 0, and its name comes back with the quote
      // intact.
      selected = RunLua("result = GetCurrentSelectedUser() .. ';' .. GetSelectedPlayerName()");
      WindowCast<TButton>(FindUnderTop("button3"))->SetToggleState(true);
      chosen = RunLua("result = GetCurrentSelectedUser() .. ';' .. GetSelectedPlayerName()");
      // Content without the function, or with something else under its
      // name: a log line, nothing called.
      RunLua("UpdatePlayerChoices = nil; SetPlayerChoices(); UpdatePlayerChoices = 5; SetPlayerChoices() "
             "UpdatePlayerChoices = function(c, n, names) resent = #names end; SetPlayerChoices()");
      // Only the third SetPlayerChoices reaches a function. It receives the same ten names, so
      // resent is 10.
      resent = RunLua("result = tostring(resent)");
      // Posting the close message removes the screen, so steps 2 and 3 run against a game without
      // it.
      RunLua("PostMessage(CreateCloseMessage())");
      return true;
    }
    // Late calls, once the screen is gone, do nothing and raise no error.
    afterwards = RunLua("SetPlayerChoices(); result = type(SetPlayerChoices) .. "
                        "tostring((GetCurrentSelectedUser())) .. tostring((GetSelectedPlayerName()))");
    // Returning true at step 2 runs the late-call chunk again at step 3, and afterwards keeps the
    // step-3 result. In that chunk, the extra parentheses turn a call that returns no values into
    // nil, since tostring with no argument raises a Lua error.
    return step < 3;
  });
  EXPECT_EQ(sent, "4;12;O'Neil|<a id='x'>|P2|P3|P4|P5|P6|P7|P8|P9");
  EXPECT_EQ(selected, "0;O'Neil") << "no button on";
  EXPECT_EQ(chosen, "3;P3");
  EXPECT_EQ(resent, "10");
  EXPECT_EQ(afterwards, "functionnilnil");
  const std::string log = game.ReadLog();
  EXPECT_NE(log.find("UpdatePlayerChoices is nil, not a function"), std::string::npos) << log;
  EXPECT_NE(log.find("UpdatePlayerChoices is number, not a function"), std::string::npos) << log;
  EXPECT_EQ(log.find("Lua error"), std::string::npos) << log;
}

}  // namespace
}  // namespace TL50
