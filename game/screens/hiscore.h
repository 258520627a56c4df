// The high-score screen (window type "HiscoreWindow"): the local table of
// the current game mode, or the global table of one category downloaded by
// the high-score client, which the screen polls while a request runs. The
// screen's script builds the buttons and texts; this window fills the rows,
// shows the information texts that fit the state and handles the screen's
// buttons. After each change it runs "UpdateButtons();" in the window
// script, so the script can show the buttons that fit.
//
// States: 0 local table, 1 waiting for the categories, 2 waiting for a
// global table, 4 global table shown, 5 the last request failed. "view"
// goes 0 -> 1 -> 2 -> 4; the category and game-mode buttons request a
// table (-> 2); "viewlocal" goes back to 0 from any state.
//
// Rows (children found at any depth; missing ones are skipped): "name1" ..
// "name10", "score1" .., "1" .. "10" (ranks) and "p1_1" .. (images marking
// rows sent under an account, that is not anonymous). Information children:
// "eligible", "eligibleasterisk", "info", "server", "error", "category", "local",
// "global", "topplayers", "congratulations", "dnq", "yourrank",
// "yourrankglobalinfo", "rankvalue", "scrollup", "scrolldown" and the
// panels "leftpanel", "rightpanel", "rightpanelsmall". Names and texts from
// the high-score service are shown as written, never as markup.
//
// The settings "hiscorelocal" (local tables only) and "hiscoreanon"
// (anonymous scores: no marks) change what shows.
//
// Script functions (hiscore_script.cpp): "HSGetState",
// "EligibleScoreAvailable", "ScoreAvailable", "UpdateText" and
// "SubmissionDone", bound to the screen and nil once it is gone, and
// "LaunchPrivacyPolicy".
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "core/window/window.h"
#include "core/window/window_deletion_watch.h"

namespace TL50 {

class THiscoreClient;
class TImage;
class TText;

class THiscore : public TWindow {
 public:
  static constexpr int32_t kRows = 10;
  enum TState : int32_t {
    kLocal = 0,
    kWaitingForCategories = 1,
    kWaitingForTable = 2,
    kGlobal = 4,
    kFailed = 5,
  };
  // The outcome of the last submission.
  enum TSubmitResult : int32_t { kNoSubmission = 0, kSubmitted = 1, kNotSubmitted = 2 };

  THiscore();

  // The creator of the "HiscoreWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "THiscore"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~THiscore() override;

  void PostChildrenInit(TWindowStyle& style) override;
  // The screen's buttons (see the table in hiscore.cpp).
  bool OnMessage(TMessage* message) override;
  // Polls the running request; always true.
  bool OnAnimate() override;

  // Hides everything, then shows what the state and the tables call for.
  void UpdateText();
  // The rows of the current view's table.
  void FillTable();
  // Hides the rows and the information children except the panels.
  void HideAll();

  // ---- The script functions ----
  int32_t GetState() const { return mState; }
  bool EligibleScoreAvailable() const;
  bool ScoreAvailable() const;
  // The submission dialog's outcome: the global table is fetched again and
  // shows it.
  void SubmissionDone(bool success);
  // The publisher's privacy-policy page in the browser.
  static void LaunchPrivacyPolicy();

  int32_t GetCategory() const { return mCategory; }
  int32_t GetScrollOffset() const { return mScrollOffset; }

 private:
  void RegisterScriptFunctions();
  // "UpdateButtons();" in the window script.
  void UpdateButtons();
  // The row children as they stand now; a name text's font size is kept
  // when it is first seen.
  void CollectRows();
  void Show(const char* name, bool on);
  void RequestScores();
  void ChangeGameMode(int32_t step);
  void ChangeCategory(int32_t step);
  // Children a script destroys are forgotten here.
  void OnWindowDeleted(TWindow* window);
  // The name in the row's text, in smaller sizes until it fits.
  void FitName(TText* text, int32_t row, const TString& name);

  int32_t mState = kLocal;
  int32_t mSubmitResult = kNoSubmission;
  THiscoreClient* mHiscores = nullptr;
  TString mErrorText;
  int32_t mCategory = 0;
  int32_t mScrollOffset = 0;
  TText* mNameTexts[kRows] = {};
  TText* mScoreTexts[kRows] = {};
  TText* mRankTexts[kRows] = {};
  TImage* mMarkers[kRows] = {};
  // The font size each name text was made with.
  int32_t mNameSizes[kRows] = {};
  TText* mModeText = nullptr;
  bool mUpdateButtonsMissingLogged = false;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
