/*
 * Runs the high-score screen as a state machine over mState. Button messages and SubmissionDone
 * set the state and start client requests, and OnAnimate polls the client to advance the state
 * when a request ends. Every change ends with UpdateText and then UpdateButtons. UpdateText first
 * hides the rows and information children through HideAll, which also refreshes the cached row
 * pointers through CollectRows. It then shows what the state calls for and lets FillTable fill the
 * rows from the client's table. OnWindowDeleted clears cached child pointers when a script
 * destroys the children.
 */
#include "game/screens/hiscore.h"

#include <algorithm>

#include "core/script/script_message.h"
#include "core/settings/global_settings.h"
#include "core/text/text_graphic.h"
#include "core/window/image.h"
#include "core/window/text.h"
#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/app/hiscore_client.h"
#include "game/hud/hud_script.h"
#include "game/windows/script_state.h"

namespace TL50 {

namespace {

// The OnAnimate period, passed to StartAnim in PostChildrenInit.
constexpr uint32_t kPollPeriodMs = 20;
// How far the left panel moves when only local tables show.
constexpr int32_t kLocalOnlyPanelShift = 130;
// The size names start shrinking from when they do not fit.
constexpr int32_t kNameFitStartSize = 20;
// A global table's last page keeps at least this many rows.
constexpr int32_t kLastPageRows = 5;

// HideAll hides every child listed here; the panels are not listed, so they keep the visibility
// UpdateText last gave them.
const char* const kInformation[] = {
    "eligible", "eligibleasterisk", "server", "error", "info", "category", "local", "global", "topplayers",
    "congratulations", "dnq", "yourrank", "yourrankglobalinfo", "rankvalue", "scrollup", "scrolldown",
};

bool LocalOnly() { return IsEnabled("hiscorelocal"); }
bool Anonymous() { return IsEnabled("hiscoreanon"); }

// Without an app the mode is 0; UpdateText and ChangeGameMode handle only modes 0 and 1.
int32_t GameMode() {
  TGameApp* app = TGameApp::GetInstance();
  return app != nullptr ? app->GetGameMode() : 0;
}

// A name fits when its text rectangle ends left of the window's right edge and lies within its
// height; the left edge is not checked.
bool NameFits(const TText* text) {
  const TRect rect = text->GetTextRect();
  return rect.right < text->GetWidth() && rect.top >= 0 && rect.bottom <= text->GetHeight();
}

}  // namespace

THiscore::THiscore() {
  mHiscores = GetHiscoreClient();
  RegisterScriptFunctions();
}

TWindow* THiscore::Create() { return new THiscore(); }

const void* THiscore::GetClassId() { return reinterpret_cast<const void*>(&THiscore::Create); }

// The bound script functions go nil with the window (TWindowScriptGlobals).
THiscore::~THiscore() = default;

void THiscore::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  // Polling starts at once, but OnAnimate does nothing until a waiting state is entered.
  StartAnim(kPollPeriodMs, 1);
  if (LocalOnly()) {
    if (TWindow* panel = FindWindow("leftpanel")) {
      const TRect rect = panel->GetRect();
      // Example: a panel at x 40 moves to 170.
      panel->SetPosition(rect.left + kLocalOnlyPanelShift, rect.top);
    }
  }
  mModeText = WindowCast<TText>(FindWindow("gamemode"));
  // Both run here, so the first frame shows state 0, the local table, with the script's buttons
  // for it.
  UpdateText();
  UpdateButtons();
}

void THiscore::CollectRows() {
  for (int32_t r = 0; r < kRows; ++r) {
    TText* name = WindowCast<TText>(FindWindow(TString::Format("name%d", r + 1)));
    // The font size is read only when the child found differs from the cached one, so a size
    // FitName shrank is never taken as the original on a later refill.
    if (name != mNameTexts[r]) {
      mNameTexts[r] = name;
      mNameSizes[r] = name != nullptr && name->GetGraphic() != nullptr ? name->GetGraphic()->GetFontSize() : 0;
    }
    mScoreTexts[r] = WindowCast<TText>(FindWindow(TString::Format("score%d", r + 1)));
    // Rank texts are named by their row number alone.
    mRankTexts[r] = WindowCast<TText>(FindWindow(TString::Format("%d", r + 1)));
    mMarkers[r] = WindowCast<TImage>(FindWindow(TString::Format("p1_%d", r + 1)));
  }
}

void THiscore::OnWindowDeleted(TWindow* window) {
  for (int32_t r = 0; r < kRows; ++r) {
    TWindowDeletionWatch::Forget(mNameTexts[r], window);
    TWindowDeletionWatch::Forget(mScoreTexts[r], window);
    TWindowDeletionWatch::Forget(mRankTexts[r], window);
    TWindowDeletionWatch::Forget(mMarkers[r], window);
  }
  TWindowDeletionWatch::Forget(mModeText, window);
}

void THiscore::Show(const char* name, bool on) {
  if (TWindow* window = FindWindow(name)) window->SetVisible(on);
}

void THiscore::HideAll() {
  CollectRows();
  for (int32_t r = 0; r < kRows; ++r) {
    TWindow* row[] = {mNameTexts[r], mScoreTexts[r], mRankTexts[r], mMarkers[r]};
    for (TWindow* window : row) {
      if (window != nullptr) window->SetVisible(false);
    }
  }
  for (const char* name : kInformation) Show(name, false);
}

void THiscore::UpdateText() {
  HideAll();
  const int32_t mode = GameMode();
  if (mModeText != nullptr) {
    // Mode 0 shows "gamemode1", mode 1 shows "gamemode2", and any other mode shows an empty label.
    mModeText->SetLabel(mode == 0 ? HudTableText("gamemode1") : mode == 1 ? HudTableText("gamemode2") : TString(""));
  }
  if (LocalOnly()) {
    Show("rightpanel", false);
    Show("rightpanelsmall", false);
  } else {
    // The wide right panel goes with the local table and the small one with every other state.
    Show("rightpanel", mState == kLocal);
    Show("rightpanelsmall", mState != kLocal);
  }
  if (mState == kLocal || mState == kGlobal) FillTable();
  if (mState == kLocal) {
    if (EligibleScoreAvailable()) {
      Show("eligible", true);
      Show("eligibleasterisk", true);
    }
    Show("info", true);
  }
  if (mState == kGlobal) {
    Show("category", true);
    TString category;
    TText* categoryText = WindowCast<TText>(FindWindow("category"));
    // The category label changes only when the client knows a name for mCategory; otherwise it
    // keeps its previous text.
    if (categoryText != nullptr && mHiscores != nullptr && mHiscores->GetCategoryName(mCategory, category)) {
      categoryText->SetLabel(EscapeMarkup(category));
    }
    Show("yourrankglobalinfo", true);
    int32_t score = 0, rank = 0;
    TString data;
    // Slot 1 of GetPlayerScore gives the global rank; EligibleScoreAvailable reads slot 0 and
    // ScoreAvailable reads slot 2.
    const bool rankKnown = mHiscores != nullptr && mHiscores->GetPlayerScore(1, score, rank, data);
    // A submission outcome or a known rank hides "yourrankglobalinfo", so it stays visible only
    // when neither applies.
    if (mSubmitResult == kSubmitted) {
      Show("congratulations", true);
      Show("yourrankglobalinfo", false);
    } else if (mSubmitResult == kNotSubmitted) {
      Show("dnq", true);
      Show("yourrankglobalinfo", false);
    }
    if (rankKnown) {
      if (TText* yourRank = WindowCast<TText>(FindWindow("yourrank"))) {
        yourRank->SetVisible(true);
        yourRank->SetLabel(HudTableText("yourrank", TString::Format("%d", rank)));
      }
      Show("yourrankglobalinfo", false);
    }
  }
  if (mState == kWaitingForCategories || mState == kWaitingForTable) Show("server", true);
  if (mState == kFailed) {
    if (TWindow* window = FindWindow("error")) {
      window->SetVisible(true);
      if (TText* error = WindowCast<TText>(window)) error->SetLabel(EscapeMarkup(mErrorText));
    }
  }
  // This runs last, so the local-only setting overrides what the local state showed above.
  if (LocalOnly()) {
    Show("info", false);
    Show("eligible", false);
    Show("eligibleasterisk", false);
  }
}

void THiscore::FillTable() {
  // Every state except global reads the local table, though UpdateText calls this only in the
  // local and global states.
  const bool local = mState != kGlobal;
  const int32_t size = mHiscores != nullptr ? mHiscores->GetTableSize(local) : 0;
  if (!local) {
    if (!LocalOnly()) Show("global", true);
    // Example: with 23 entries, offset 20 clamps to 18, so entries 18 to 22 show and scroll-down
    // hides because 18 + 10 is not below 23. With 3 entries, 3 - 5 gives -2, and the next line
    // lifts that to 0.
    if (mScrollOffset > size - kLastPageRows) mScrollOffset = size - kLastPageRows;
    if (mScrollOffset < 0) mScrollOffset = 0;
    Show("scrollup", mScrollOffset > 0);
    Show("scrolldown", mScrollOffset + kRows < size);
  } else {
    if (!LocalOnly()) Show("local", true);
    if (LocalOnly()) Show("topplayers", true);
    Show("scrollup", false);
    Show("scrolldown", false);
    mScrollOffset = 0;
  }
  const bool marks = !LocalOnly() && !Anonymous();
  // Without a client the size is 0, so this loop, which calls mHiscores directly, never runs. A
  // row whose entry the client cannot give stays hidden from HideAll.
  for (int32_t r = 0; r < kRows && r + mScrollOffset < size; ++r) {
    int32_t rank = 0, score = 0;
    bool anonymous = true;
    TString name, data;
    if (!mHiscores->GetTableEntry(local, r + mScrollOffset, rank, name, anonymous, score, data)) continue;
    if (mNameTexts[r] != nullptr) FitName(mNameTexts[r], r, name);
    if (mScoreTexts[r] != nullptr) {
      mScoreTexts[r]->SetLabel(TString::Format("%d", score));
      mScoreTexts[r]->SetVisible(true);
    }
    if (mRankTexts[r] != nullptr) {
      mRankTexts[r]->SetVisible(true);
      mRankTexts[r]->SetLabel(TString::Format("%d.", rank));
    }
    // A marker shows only for a non-anonymous entry, and only when neither the local-only setting
    // nor the anonymous setting is on.
    if (mMarkers[r] != nullptr && !anonymous && marks) mMarkers[r]->SetVisible(true);
  }
}

// Each fill starts from the size the text was made with, so a short name
// on a row where a long one shrank shows at its own size again.
void THiscore::FitName(TText* text, int32_t row, const TString& name) {
  text->SetVisible(true);
  TTextGraphic* graphic = text->GetGraphic();
  if (graphic != nullptr && mNameSizes[row] > 0) graphic->SetFontSize(mNameSizes[row]);
  text->SetLabel(EscapeMarkup(name));
  if (graphic == nullptr) return;
  // The size drops one point at a time, starting from 20 and stopping at 1, until the name fits. A
  // name that already fits keeps the size restored above.
  for (int32_t size = kNameFitStartSize; !NameFits(text) && size > 1;) {
    --size;
    graphic->SetFontSize(size);
  }
}

bool THiscore::OnAnimate() {
  // Only the two waiting states poll; in the local, global and failed states the client is left
  // alone.
  if (mState != kWaitingForCategories && mState != kWaitingForTable) return true;
  if (mHiscores == nullptr) return true;
  TString error;
  bool qualified = false;
  const int32_t result = mHiscores->PollRequest(error, qualified);
  if (result == THiscoreClient::kRequestFailed) {
    mErrorText = error;
    mState = kFailed;
    UpdateText();
    UpdateButtons();
    InvalidateWindows();
  } else if (result == THiscoreClient::kRequestDone) {
    // When the categories arrive, the table for mCategory is requested at once; the screen stays
    // in a waiting state, so the next tick polls that request.
    if (mState == kWaitingForCategories) {
      mState = kWaitingForTable;
      mHiscores->RequestScores(mCategory);
    } else {
      mState = kGlobal;
      UpdateText();
      UpdateButtons();
      InvalidateWindows();
    }
  }
  return true;
}

void THiscore::RequestScores() {
  mState = kWaitingForTable;
  if (mHiscores != nullptr) mHiscores->RequestScores(mCategory);
}

void THiscore::ChangeGameMode(int32_t step) {
  int32_t mode = GameMode() + step;
  // Modes wrap between the two values: 0 - 1 gives 1, and 1 + 1 gives 0.
  if (mode < 0) mode = 1;
  if (mode >= 2) mode = 0;
  if (TGameApp* app = TGameApp::GetInstance()) app->SetCurrentGameMode(mode);
  // Only a global table being shown is fetched again; UpdateText below refills the local table
  // from the new mode.
  if (mState == kGlobal) RequestScores();
  mSubmitResult = kNoSubmission;
  UpdateText();
  UpdateButtons();
}

void THiscore::ChangeCategory(int32_t step) {
  const int32_t count = mHiscores != nullptr ? mHiscores->GetNumCategories() : 0;
  mCategory += step;
  // Wraps around the client's categories. With no categories, count - 1 is -1: stepping -1 from 0
  // gives -1 here, and the check two lines down lifts it to 0.
  if (mCategory < 0) mCategory = count - 1;
  if (mCategory >= count) mCategory = 0;
  if (mCategory < 0) mCategory = 0;
  RequestScores();
  UpdateText();
  UpdateButtons();
}

// | button            | when          | what                                   | consumed |
// | gamemodeleft/right | states 0, 4  | previous / next game mode; in 4 the    | yes      |
// |                    |              | table again                            |          |
// | categoryleft/right | any          | previous / next category, its table    | yes      |
// | view               | any          | the categories, then the table         | no       |
// | viewlocal          | any          | the local table                        | no       |
// | scrollup/down      | any          | ten rows up / down                     | no       |
bool THiscore::OnMessage(TMessage* message) {
  // Only button presses are handled; "view", "viewlocal" and the scroll buttons return false, so
  // the press is not consumed.
  if (message == nullptr || message->GetKind() != kButtonPress) return false;
  const TString& name = message->GetName();
  if (name == TString("gamemodeleft") || name == TString("gamemoderight")) {
    // Game-mode presses outside states 0 and 4 change nothing and are not consumed.
    if (mState != kLocal && mState != kGlobal) return false;
    ChangeGameMode(name == TString("gamemodeleft") ? -1 : 1);
    return true;
  }
  if (name == TString("categoryleft") || name == TString("categoryright")) {
    ChangeCategory(name == TString("categoryleft") ? -1 : 1);
    return true;
  }
  if (name == TString("view")) {
    mSubmitResult = kNoSubmission;
    mState = kWaitingForCategories;
    if (mHiscores != nullptr) mHiscores->RequestCategories();
    UpdateText();
    UpdateButtons();
  } else if (name == TString("viewlocal")) {
    mState = kLocal;
    UpdateText();
    UpdateButtons();
  } else if (name == TString("scrollup") || name == TString("scrolldown")) {
    // The offset may leave the range here. FillTable clamps it when the global table is filled and
    // resets it to 0 for the local table.
    mScrollOffset += name == TString("scrollup") ? -kRows : kRows;
    UpdateText();
  }
  return false;
}

bool THiscore::EligibleScoreAvailable() const {
  int32_t score = 0, rank = 0;
  TString data;
  return mHiscores != nullptr && mHiscores->GetPlayerScore(0, score, rank, data);
}

bool THiscore::ScoreAvailable() const {
  int32_t score = 0, rank = 0;
  TString data;
  return mHiscores != nullptr && mHiscores->GetPlayerScore(2, score, rank, data);
}

void THiscore::SubmissionDone(bool success) {
  // After a submission the chain restarts from the categories, so the outcome shows once polling
  // reaches the global table.
  mState = kWaitingForCategories;
  if (mHiscores != nullptr) mHiscores->RequestCategories();
  mSubmitResult = success ? kSubmitted : kNotSubmitted;
  UpdateText();
  UpdateButtons();
}

void THiscore::UpdateButtons() {
  CallScriptFunction("UpdateButtons", {}, "THiscore::UpdateButtons", &mUpdateButtonsMissingLogged);
}

}  // namespace TL50
