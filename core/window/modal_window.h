// A modal window: one level of the window manager's modal stack (a dialog,
// a screen of the game, or the root screen at the bottom).
//
// It carries what belongs to a level: the task list and clock of its
// windows' animations, the mouse-leave watch list (windows that hear when
// the pointer leaves them and that get pointer events first), the child that
// gets the keyboard focus while the level is on top, the hot keys that press
// its buttons, and the Enter and Escape handling of its default and cancel
// buttons. Deleting it posts a kModalClosed message named with its serial
// text, which is how a script waiting on a dialog learns that it is gone.
//
// The modal window has 0x1000 (opaque) while its cover set, the opaque
// windows that cover its whole screen rectangle, is not empty. A cover only
// counts while the covering window and its ancestors up to this modal window
// are shown; the draw pass checks that again (IsOpaqueNow), so a cover
// inside a panel that was hidden or taken out no longer hides what lies
// below.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/task/clock.h"
#include "core/task/task_list.h"
#include "core/window/window.h"

namespace TL50 {

class TModalWindow : public TWindow {
 public:
  // Modal flag, empty lists, the clock made paused.
  TModalWindow();
  // Posts kModalClosed; deletes the animation tasks.
  ~TModalWindow() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TModalWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }

  // Resumes the clock (the first opening starts it at 0).
  bool OnOpen() override;
  // Takes the size of the children first.
  void PostChildrenInit(TWindowStyle& style) override;
  // kCloseWindow pops the modal window the name gives (and those above it);
  // a name "http=..." opens the address after "=".
  bool OnMessage(TMessage* message) override;
  // Gives the focus to the focus child when it lacks it.
  bool OnMouseDown(const TPoint& point) override;
  // Enter and Escape: the default and the cancel button, else kDefaultAction.
  bool OnChar(const TString& text) override;
  // Hot keys.
  bool OnKeyDown(int32_t key, int32_t modifiers) override;
  // Hands the focus on to the focus child.
  void OnSetFocus(TWindow* previous) override;
  // Maps the key (NormalizeHotKeyName) to the button; an empty button name
  // removes the key.
  virtual void RegisterHotKey(const TString& keyName, const TString& buttonName);

  // ---- Tasks and clock ----
  void AddTask(TTask* task) { mTasks->AddTask(task); }
  void ClearTasks() { mTasks->DeleteAllTasks(); }
  void RunTasks(int32_t phase) { mTasks->RunTasks(phase); }
  TClockHandle GetClock() const { return mClock; }

  // ---- Focus ----
  // The focus child; the focus itself when this modal window has it.
  void SetFocusWindow(TWindow* window);
  TWindow* GetFocusWindow() const { return mFocusChild; }

  // ---- Mouse-leave watch list ----
  void WatchMouseLeave(TWindow* window);
  // Sets the changed flag when the window was on the list.
  void UnwatchMouseLeave(TWindow* window);
  bool IsWatched(const TWindow* window) const;
  const std::vector<TWindow*>& GetWatchList() const { return mWatchList; }
  // Read by the walks over a snapshot of the list.
  bool IsWatchListChanged() const { return mWatchListChanged; }
  void ClearWatchListChanged() { mWatchListChanged = false; }

  // ---- Opaque cover ----
  void SetCoveredBy(TWindow* window, bool covers);
  bool IsCoveredBy(const TWindow* window) const;
  // The window and its ancestors below this modal window are all shown, and
  // the chain reaches it.
  bool IsShownWithin(const TWindow* window) const;
  // 0x1000, and (when it comes from covers) a cover that still counts.
  bool IsOpaqueNow() const;

  // ---- Hot keys ----
  // Clicks the button of that name below this window, or logs that there is
  // none.
  void FindHotKeyButton(const TString& buttonName);
  // The button the key maps to; empty when none.
  TString GetHotKeyButton(const TString& normalizedKey) const;

  // Forgets the window everywhere a modal window keeps it (watch lists,
  // cover sets, focus children), in every modal window alive.
  static void ForgetEverywhere(TWindow* window);

 private:
  std::unique_ptr<TTaskList> mTasks;
  TClockHandle mClock;
  std::vector<TWindow*> mWatchList;
  bool mWatchListChanged = false;
  TWindow* mFocusChild = nullptr;
  std::vector<TWindow*> mCoverSet;
  std::map<TString, TString> mHotKeys;
};

// The canonical form of a hot-key name, for registration and look-up alike:
// lower case; "@" and one character is a label hot key ("@O"); otherwise the
// modifiers in the order "shift-", "ctrl-" ("control-" too), "alt-", then
// the key, upper case when it is one character ("ctrl-S", "shift-enter").
TString NormalizeHotKeyName(const TString& name);

}  // namespace TL50
