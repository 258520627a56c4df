// The high-score screen with a scripted high-score client: its states and
// what each shows, the global table's scrolling, the local-only layout, and
// names and server texts shown as written instead of as markup.
#include "game/screens/hiscore.h"

#include <string>

#include "core/settings/global_settings.h"
#include "core/text/text_graphic.h"
#include "core/window/image.h"
#include "core/window/text.h"
#include "game/app/game_app.h"
#include "tests/game/app/game_run.h"
#include "tests/game/hud/hud_test_support.h"
#include "tests/game/screens/fake_hiscore_client.h"

namespace TL50 {
namespace {

// The information children that Shown reports, in this fixed order, so each expected string lists
// the visible ones in that order.
const char* const kInformation[] = {
    "eligible", "eligibleasterisk", "info", "server", "error", "category", "local", "global", "topplayers",
    "congratulations", "dnq", "yourrank", "yourrankglobalinfo", "rankvalue", "scrollup", "scrolldown",
    "rightpanel", "rightpanelsmall",
};

class HiscoreTest : public HudFixture {
 protected:
  // The fake client is installed before any screen is made. UpdateButtons is defined in Lua to
  // count its calls, which lets the steps check how often the screen runs it.
  void SetUp() override {
    HudFixture::SetUp();
    script_->RegisterWindowType("HiscoreWindow", &THiscore::Create);
    SetHiscoreClient(&client_);
    AddTexture("mark", 8, 8);
    Run("gUpdates = 0; function UpdateButtons() gUpdates = gUpdates + 1 end");
  }
  // The client is removed and both layout settings are cleared, so the next test starts with the
  // normal layout.
  void TearDown() override {
    SetHiscoreClient(nullptr);
    SetGlobalSetting("hiscorelocal", "");
    SetGlobalSetting("hiscoreanon", "");
    HudFixture::TearDown();
  }

  // The screen with ten rows (name texts 200 x 20) and every information
  // child, the panels at x 20.
  THiscore* MakeScreen() {
    // Row i has texts "name<i>", "score<i>" and a rank text named by the bare number i, plus a
    // mark bitmap "p1_<i>". The name texts are 200 x 20, which the name-shrinking test depends on.
    dialog_ = Push("hiscoredialog", TRect(0, 0, 640, 480));
    Run("local t = { name = 'hiscores', w = 640, h = 480 } "
        "for i = 1, 10 do "
        "  t[#t + 1] = Text{ name = 'name' .. i, x = 40, y = 20 * i, w = 200, h = 20, label = '' } "
        "  t[#t + 1] = Text{ name = 'score' .. i, x = 250, y = 20 * i, w = 80, h = 20, label = '' } "
        "  t[#t + 1] = Text{ name = tostring(i), x = 0, y = 20 * i, w = 40, h = 20, label = '' } "
        "  t[#t + 1] = Bitmap{ name = 'p1_' .. i, x = 340, y = 20 * i, image = 'mark' } "
        "end "
        "for _, n in ipairs{ 'eligible', 'eligibleasterisk', 'info', 'server', 'error', 'category', 'local', "
        "    'global', 'topplayers', 'congratulations', 'dnq', 'yourrank', 'yourrankglobalinfo', 'rankvalue', "
        "    'scrollup', 'scrolldown' } do "
        "  t[#t + 1] = Text{ name = n, x = 400, y = 0, w = 200, h = 20, label = '' } "
        "end "
        "t[#t + 1] = Window{ name = 'leftpanel', x = 20, y = 300, w = 100, h = 100 } "
        "t[#t + 1] = Window{ name = 'rightpanel', x = 300, y = 300, w = 100, h = 100 } "
        "t[#t + 1] = Window{ name = 'rightpanelsmall', x = 300, y = 300, w = 50, h = 50 } "
        "MakeDialog{ HiscoreWindow(t) }");
    return WindowCast<THiscore>(dialog_->FindWindow("hiscores", 1));
  }

  // The screen after "view" and the replies with the categories and the
  // table; null unless it shows the global table.
  THiscore* MakeGlobalScreen() {
    // "view" requests the categories. Two poll answers of 0 then finish that request and the
    // scores request that follows it, which should end in state kGlobal.
    THiscore* screen = MakeScreen();
    if (screen == nullptr) return nullptr;
    Press(screen, "view");
    client_.polls = {0, 0};
    screen->OnAnimate();
    screen->OnAnimate();
    return screen->GetState() == THiscore::kGlobal ? screen : nullptr;
  }

  // The visible information children, in the order of kInformation.
  std::string Shown(THiscore* screen) {
    std::string shown;
    for (const char* name : kInformation) {
      TWindow* window = screen->FindWindow(name);
      if (window != nullptr && (window->GetFlags() & kWindowVisible) != 0) shown += std::string(name) + " ";
    }
    return shown;
  }

  // "rank name score*" for each visible row, "*" for a row's mark (shown
  // for rows that are not anonymous).
  std::string Rows(THiscore* screen) {
    // Rows whose name text is hidden are skipped, so the result lists only the rows the table
    // fills.
    std::string rows;
    for (int r = 1; r <= 10; ++r) {
      TText* name = WindowCast<TText>(screen->FindWindow(TString::Format("name%d", r)));
      if ((name->GetFlags() & kWindowVisible) == 0) continue;
      TText* rank = WindowCast<TText>(screen->FindWindow(TString::Format("%d", r)));
      TText* score = WindowCast<TText>(screen->FindWindow(TString::Format("score%d", r)));
      TWindow* mark = screen->FindWindow(TString::Format("p1_%d", r));
      rows += std::string(rank->GetLabel().CStr()) + " " + name->GetLabel().CStr() + " " + score->GetLabel().CStr() +
              ((mark->GetFlags() & kWindowVisible) != 0 ? "*" : "") + " ";
    }
    return rows;
  }

  // Handles a button press; whether the screen consumed it.
  static bool Press(THiscore* screen, const char* button) {
    // A button press carries the button's name and no sender window; the return value says whether
    // the screen consumed it.
    TMessage message(kButtonPress, button, nullptr);
    return screen->OnMessage(&message);
  }

  // gUpdates is read back through the Lua global "result" as a string.
  int Updates() {
    Run("result = tostring(gUpdates)");
    return std::stoi(Global("result"));
  }

  TFakeHiscoreClient client_;
};

// The states seen here are 0 for the local table, 1 while waiting for categories, 2 while waiting
// for scores, 4 for the global table and 5 for a failed request. Both global rows are anonymous,
// so they carry no mark.
TEST_F(HiscoreTest, StatesRequestsAndWhatEachShows) {
  client_.categories = {"Daily", "Weekly", "Monthly", "Yearly", "All <b>time</b>"};
  client_.global = {{"Bob", 900, true}, {"Ann", 800, true}};
  client_.playerScores[1] = 800;
  client_.playerRank = 2;
  THiscore* screen = MakeScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetState(), THiscore::kLocal);
  EXPECT_EQ(Shown(screen), "info local rightpanel ");
  EXPECT_EQ(Updates(), 1);

  const std::string global = "category global yourrank rightpanelsmall ";
  const struct {
    const char* action;  // a button, "poll N" or "done true|false"
    int state;
    const char* requests;
    const char* shown;
    int updates;  // "UpdateButtons();" runs
    bool consumed;
  } steps[] = {
      {"view", 1, "categories ", "server rightpanelsmall ", 1, false},
      {"gamemoderight", 1, "", "server rightpanelsmall ", 0, false},  // no game modes while waiting
      {"poll 1", 1, "", "server rightpanelsmall ", 0, false},         // still running
      {"poll 0", 2, "scores 0 ", "server rightpanelsmall ", 0, false},
      {"poll 0", 4, "", global.c_str(), 1, false},
      {"categoryleft", 2, "scores 4 ", "server rightpanelsmall ", 1, true},  // 0 wraps to the last of 5
      {"poll 0", 4, "", global.c_str(), 1, false},
      {"categoryright", 2, "scores 0 ", "server rightpanelsmall ", 1, true},  // 4 wraps to 0
      {"poll 2", 5, "", "error rightpanelsmall ", 1, false},
      {"poll 0", 5, "", "error rightpanelsmall ", 0, false},  // no request runs: no poll
      {"viewlocal", 0, "", "info local rightpanel ", 1, false},
      {"done true", 1, "categories ", "server rightpanelsmall ", 1, false},
      {"poll 0", 2, "scores 0 ", "server rightpanelsmall ", 0, false},
      {"poll 0", 4, "", "category global congratulations yourrank rightpanelsmall ", 1, false},
      {"done false", 1, "categories ", "server rightpanelsmall ", 1, false},
      {"poll 0", 2, "scores 0 ", "server rightpanelsmall ", 0, false},
      {"poll 0", 4, "", "category global dnq yourrank rightpanelsmall ", 1, false},
      {"view", 1, "categories ", "server rightpanelsmall ", 1, false},  // forgets the outcome
      {"poll 0", 2, "scores 0 ", "server rightpanelsmall ", 0, false},
      {"poll 0", 4, "", global.c_str(), 1, false},
  };
  // Each step notes the update and poll counts before it runs. A "poll N" step queues one answer
  // for one OnAnimate, a "done" step calls SubmissionDone from Lua, and any other action is a
  // button press.
  for (const auto& step : steps) {
    const std::string action = step.action;
    const int before = Updates();
    const int pollsBefore = client_.pollCount;
    bool consumed = false;
    if (action.rfind("poll ", 0) == 0) {
      client_.polls.push_back(std::stoi(action.substr(5)));
      EXPECT_TRUE(screen->OnAnimate());
    } else if (action.rfind("done ", 0) == 0) {
      Run("SubmissionDone(" + action.substr(5) + ")");
    } else {
      consumed = Press(screen, step.action);
    }
    SCOPED_TRACE(action + " after " + std::to_string(&step - steps) + " steps");
    EXPECT_EQ(screen->GetState(), step.state);
    EXPECT_EQ(client_.TakeRequests(), step.requests);
    EXPECT_EQ(Shown(screen), step.shown);
    EXPECT_EQ(Updates() - before, step.updates);
    EXPECT_EQ(consumed, step.consumed);
    // In the failed state OnAnimate does not poll the client at all, so the poll count stays the
    // same.
    if (action == "poll 0" && step.state == 5) {
      EXPECT_EQ(client_.pollCount, pollsBefore);
    }
    // Answers left unused are dropped, so no step sees an earlier step's answer.
    client_.polls.clear();
  }
  EXPECT_EQ(Rows(screen), "1. Bob 900 2. Ann 800 ");
  // HSGetState reports to Lua the same number as GetState, here 4 for the global table.
  Run("result = tostring(HSGetState())");
  EXPECT_EQ(Global("result"), "4");
}

// Text from the server and player names is shown literally: each '<' and each backslash gets a
// backslash in front, while '>' is left alone. For example "Eve\" becomes "Eve\\", and "</a>"
// becomes "\</a>".
TEST_F(HiscoreTest, ServerTextsAndNamesShowAsWrittenNotAsMarkup) {
  client_.categories = {"<a id='viewlocal'>Weekly</a>"};
  client_.global = {{"<font face='/etc/passwd'>Eve\\", 10, true}};
  client_.playerScores[1] = 10;
  client_.playerRank = 1;
  client_.error = "No <a id='view'>server</a> \\ today";
  THiscore* screen = MakeGlobalScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_STREQ(WindowCast<TText>(screen->FindWindow("category"))->GetLabel().CStr(), "\\<a id='viewlocal'>Weekly\\</a>");
  TText* name = WindowCast<TText>(screen->FindWindow("name1"));
  EXPECT_STREQ(name->GetLabel().CStr(), "\\<font face='/etc/passwd'>Eve\\\\");
  // The rank is the looked-up text's argument; the host's text stays as is.
  EXPECT_STREQ(WindowCast<TText>(screen->FindWindow("yourrank"))->GetLabel().CStr(), "text of yourrank 1");
  // No run of the category text may carry a link id, so a server text can never act as a clickable
  // link.
  for (const auto& line : WindowCast<TText>(screen->FindWindow("category"))->GetGraphic()->GetLines()) {
    for (const TTextRun& run : line->runs) EXPECT_TRUE(run.linkId.IsEmpty()) << "a server text made a link";
  }

  // The error text that comes with a failed poll is escaped in the same way.
  Press(screen, "categoryright");
  client_.polls = {2};
  screen->OnAnimate();
  ASSERT_EQ(screen->GetState(), THiscore::kFailed);
  EXPECT_STREQ(WindowCast<TText>(screen->FindWindow("error"))->GetLabel().CStr(),
               "No \\<a id='view'>server\\</a> \\\\ today");
}

// With 23 rows and 10 row windows, each scroll moves 10 rows. From 10 the request for 20 lands on
// 18, which shows the last five rows; from 18 scrolling up gives 8, and from 8 it gives 0.
TEST_F(HiscoreTest, AGlobalTableOf23RowsScrollsTo0Then10Then18) {
  client_.categories = {"All"};
  for (int i = 0; i < 23; ++i) client_.global.push_back({"P" + std::to_string(i + 1), 1000 - i, false});
  THiscore* screen = MakeGlobalScreen();
  ASSERT_NE(screen, nullptr);

  const struct {
    const char* button;
    int offset;
    const char* first;
    const char* last;
    int rows;
    bool up;
    bool down;
  } pages[] = {
      {nullptr, 0, "1. P1 1000*", "10. P10 991*", 10, false, true},
      {"scrolldown", 10, "11. P11 990*", "20. P20 981*", 10, true, true},
      {"scrolldown", 18, "19. P19 982*", "23. P23 978*", 5, true, false},  // 20 is past the last page
      {"scrolldown", 18, "19. P19 982*", "23. P23 978*", 5, true, false},
      {"scrollup", 8, "9. P9 992*", "18. P18 983*", 10, true, true},
      {"scrollup", 0, "1. P1 1000*", "10. P10 991*", 10, false, true},
      {"scrollup", 0, "1. P1 1000*", "10. P10 991*", 10, false, true},  // -10 clamps to 0
  };
  for (const auto& page : pages) {
    if (page.button != nullptr) {
      // The screen handles scroll presses but does not consume them.
      EXPECT_FALSE(Press(screen, page.button));
    }
    SCOPED_TRACE(std::string(page.button ? page.button : "first") + " to " + std::to_string(page.offset));
    EXPECT_EQ(screen->GetScrollOffset(), page.offset);
    const std::string rows = Rows(screen);
    int count = 0;
    // Every row here is not anonymous and so carries a "*", which makes the count of '*' the
    // number of rows shown.
    for (size_t at = rows.find('*'); at != std::string::npos; at = rows.find('*', at + 1)) ++count;
    EXPECT_EQ(count, page.rows) << rows;
    EXPECT_EQ(rows.rfind(std::string(page.first) + " ", 0), 0u) << rows;
    EXPECT_NE(rows.find(std::string(page.last) + " "), std::string::npos) << rows;
    EXPECT_EQ((screen->FindWindow("scrollup")->GetFlags() & kWindowVisible) != 0, page.up);
    EXPECT_EQ((screen->FindWindow("scrolldown")->GetFlags() & kWindowVisible) != 0, page.down);
  }

  // A table of 3 rows clamps any offset to 0.
  client_.global.resize(3);
  Press(screen, "scrolldown");
  EXPECT_EQ(screen->GetScrollOffset(), 0);
  EXPECT_EQ(Rows(screen), "1. P1 1000* 2. P2 999* 3. P3 998* ");
}

// Ann's row is not anonymous, so it carries the mark. The unsubmitted score (kind 0) is what makes
// "eligible" show and EligibleScoreAvailable true; no score of kind 1 is set, so ScoreAvailable is
// false.
TEST_F(HiscoreTest, LocalOnlyShowsTopPlayersWithoutTitlesMarksOrInfoAndMovesTheLeftPanel) {
  client_.local = {{"Ann", 700, false}, {"Bob", 400, true}};
  client_.playerScores[0] = 700;
  THiscore* screen = MakeScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Shown(screen), "eligible eligibleasterisk info local rightpanel ");
  EXPECT_EQ(Rows(screen), "1. Ann 700* 2. Bob 400 ");
  EXPECT_EQ(Box(screen->FindWindow("leftpanel")), "20,300 100x100");
  Run("result = tostring(EligibleScoreAvailable()) .. ' ' .. tostring(ScoreAvailable())");
  EXPECT_EQ(Global("result"), "true false");

  // The local-only layout shows only "topplayers", drops every row mark, and moves the left panel
  // from x 20 to x 150.
  SetGlobalSetting("hiscorelocal", "1");
  screen = MakeScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Shown(screen), "topplayers ");
  EXPECT_EQ(Rows(screen), "1. Ann 700 2. Bob 400 ");
  EXPECT_EQ(Box(screen->FindWindow("leftpanel")), "150,300 100x100");

  // Anonymous scores carry no marks either.
  SetGlobalSetting("hiscorelocal", "");
  // The anonymous setting alone also removes the marks, even from Ann's row, which is not
  // anonymous.
  SetGlobalSetting("hiscoreanon", "1");
  screen = MakeScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Rows(screen), "1. Ann 700 2. Bob 400 ");
}

// The name is too long for a 200 x 20 text, so its font size drops below 20 until the text rect
// fits inside the window. After UpdateText with a short name, the size grows again.
TEST_F(HiscoreTest, LongNamesShrinkUntilTheyFitAndShortOnesGetTheirSizeBack) {
  client_.local = {{"Bartholomew Maximilian Fitzgerald-Worthington", 10, true}};
  THiscore* screen = MakeScreen();
  ASSERT_NE(screen, nullptr);
  TText* name = WindowCast<TText>(screen->FindWindow("name1"));
  ASSERT_NE(name->GetGraphic(), nullptr);
  const int32_t shrunk = name->GetGraphic()->GetFontSize();
  const TRect rect = name->GetTextRect();
  EXPECT_LT(shrunk, 20);
  EXPECT_LT(rect.right, name->GetWidth());
  EXPECT_LE(rect.bottom, name->GetHeight());

  client_.local = {{"Al", 10, true}};
  Run("UpdateText()");
  EXPECT_GT(name->GetGraphic()->GetFontSize(), shrunk);
}

// Once the modal is popped and the manager updates, the screen's Lua functions are removed, except
// LaunchPrivacyPolicy. That function stays and opens an https page through the host.
TEST_F(HiscoreTest, ScriptFunctionsGoWithTheScreenButThePrivacyPageStays) {
  THiscore* screen = MakeScreen();
  ASSERT_NE(screen, nullptr);
  manager_->PopModal();
  manager_->Update(0.0f);
  Run("result = type(HSGetState) .. type(SubmissionDone) .. type(UpdateText) .. type(LaunchPrivacyPolicy)");
  EXPECT_EQ(Global("result"), "nilnilnilfunction");
  Run("LaunchPrivacyPolicy()");
  ASSERT_EQ(host_.urls.size(), 1u);
  EXPECT_EQ(host_.urls[0].rfind("https://", 0), 0u);
  EXPECT_NE(host_.urls[0].find("/privacypolicy.html"), std::string::npos);
}

// Game modes need the application: they wrap 0 -> 1 -> 0, and in the
// global view a new mode fetches its table.
TEST(HiscoreGameModeTest, ModesWrapAndTheGlobalViewFetchesTheNewModesTable) {
  // The client is installed before the game run and removed after it.
  TFakeHiscoreClient client;
  client.categories = {"All"};
  SetHiscoreClient(&client);
  TGameRun game;
  std::string seen;
  // The game mode wraps between 0 and 1 in both directions. "view" is not consumed, and a mode
  // change while the global table is shown requests the scores of category 0.
  game.Run([&](int) {
    RunLua("function UpdateButtons() end PushModal('hiscoredialog'); MakeDialog{ HiscoreWindow{ name = 'hiscores', "
           "w = 100, h = 100, Text{ name = 'gamemode', w = 100, h = 20, label = '' } } }");
    THiscore* screen = WindowCast<THiscore>(FindUnderTop("hiscores"));
    if (screen == nullptr) return false;
    TGameApp* app = TGameApp::GetInstance();
    auto press = [&](const char* button) {
      TMessage message(kButtonPress, button, nullptr);
      const bool consumed = screen->OnMessage(&message);
      seen += std::string(button) + (consumed ? "" : "(not consumed)") + "=" + std::to_string(app->GetGameMode()) +
              " " + client.TakeRequests() + "| ";
    };
    press("gamemodeleft");
    press("gamemodeleft");
    press("gamemoderight");
    press("gamemoderight");
    press("view");
    client.polls = {0, 0};
    screen->OnAnimate();
    screen->OnAnimate();
    // Requests made while reaching the global view are dropped, so only the mode press's request
    // is recorded.
    client.TakeRequests();
    press("gamemoderight");
    return false;
  });
  SetHiscoreClient(nullptr);
  EXPECT_EQ(seen,
            "gamemodeleft=1 | gamemodeleft=0 | gamemoderight=1 | gamemoderight=0 | view(not consumed)=0 categories | "
            "gamemoderight=1 scores 0 | ");
}

// The script destroys a game-mode text and children of three different rows. UpdateText and
// FillTable must then skip them, and name3 must stay gone.
TEST_F(HiscoreTest, ChildrenAScriptDestroysAreForgotten) {
  Push("modedialog", TRect(0, 0, 640, 480));
  Run("MakeDialog{ HiscoreWindow{ name = 'hiscores', w = 640, h = 480, "
      "  Text{ name = 'gamemode', w = 100, h = 20, label = '' }, "
      "  Text{ name = 'name3', x = 40, y = 60, w = 200, h = 20, label = '' }, "
      "  Text{ name = 'score1', x = 250, y = 20, w = 80, h = 20, label = '' }, "
      "  Bitmap{ name = 'p1_2', x = 340, y = 40, image = 'mark' } } }");
  THiscore* screen = WindowCast<THiscore>(manager_->GetTopModal()->FindWindow("hiscores", 1));
  ASSERT_NE(screen, nullptr);
  Run("DestroyWindow('gamemode'); DestroyWindow('name3'); DestroyWindow('score1'); DestroyWindow('p1_2')");
  manager_->DestroyPendingWindows();
  Run("UpdateText()");
  screen->FillTable();
  EXPECT_EQ(screen->FindWindow("name3"), nullptr);
}

}  // namespace
}  // namespace TL50
