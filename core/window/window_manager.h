// The window manager: the one object that owns the running window system.
//
// It keeps the stack of modal windows (the roots of the window tree, the
// root screen at the bottom; each modal window above is a child of the one
// below), the windows queued for deletion, the overlay windows that float
// above everything, the focus window, the queue of window messages and the
// window script. Once per frame the game's update callback calls Update and
// its draw callback DrawWindows; between frames the event callback hands
// every input event to HandleInput.
//
// Handlers called by the manager may push and pop modal windows, queue
// deletions, post messages and change watch lists while it walks its lists:
// the manager walks snapshots, defers every deletion to
// DestroyPendingWindows, and forgets a deleted window everywhere it may be
// named (focus, watch lists, cover sets, focus children, queued message
// targets, the modal stack, the overlays, the root screen).
//
// The first manager made is the process's (GetWindowManager) until it is
// destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "core/window/input_event.h"

namespace TL50 {

class TLuaFunction;
class TMessage;
class TModalWindow;
class TScreen;
class TWindow;
class TWindowHost;
class TWindowScript;

// Hears of every window being deleted, once the manager has forgotten it.
class TWindowDeletionListener {
 public:
  virtual ~TWindowDeletionListener() = default;
  virtual void OnWindowDeleted(TWindow* window) = 0;
};

class TWindowManager {
 public:
  // The hover handler: a window and a point; true when it took the hover.
  using THoverHandler = bool (*)(TWindow* window, const TPoint& point);

  // The host must outlive the manager (null: no platform; Update and
  // HandleInput then do nothing but answer false).
  explicit TWindowManager(TWindowHost* host);
  // CloseAll.
  virtual ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // ---- Access and state ----
  TWindowHost* GetHost() const { return mHost; }
  TWindowScript* GetScript() const { return mScript; }
  TScreen* GetScreen() const { return mRootScreen; }
  TModalWindow* GetTopModal() const { return mModalStack.empty() ? nullptr : mModalStack.back(); }
  // The modal stack, bottom first.
  const std::vector<TModalWindow*>& GetModalStack() const { return mModalStack; }
  const std::vector<TWindow*>& GetOverlays() const { return mOverlays; }
  TWindow* GetFocus() const { return mFocus; }
  void Invalidate() { mDirty = true; }
  bool IsDirty() const { return mDirty; }
  void SetTopModalOnly(bool on) { mTopModalOnly = on; }
  // Stores the label-translation switch in the script; the previous value.
  bool SetScriptInitMode(bool on);
  float GetLoadProgress();
  // Makes the window the focus window and tells it (not the previous one);
  // whether the focus changed.
  bool SetFocus(TWindow* window);
  bool OnMouseHover(TWindow* window, const TPoint& point);
  void SetHoverHandler(THoverHandler handler) { mHoverHandler = handler; }
  // The mouse-button block: on while an interactive movie plays.
  void SetMovieFlag(bool on) { mMovieFlag = on; }
  bool GetMovieFlag() const { return mMovieFlag; }
  // Through the host; nothing without one.
  void OpenUrl(const TString& address);

  // ---- Script and window types ----
  // Keeps the script (not owned), registers the window type "XSellWindow"
  // (TXSellWindow) in it, makes the top modal window the script's current
  // window, defines "SetTopModalOnly", and adds the script to the platform
  // task list.
  void SetWindowScript(TWindowScript* script);
  void RegisterWindowType(const TString& name, TWindow* (*creator)());
  // Runs the line in the window script with the window as current window.
  void DoWindowCommand(TWindow* window, const TString& command);

  // ---- Modal stack ----
  // Installs the root screen: pushed, sized to the renderer's viewport,
  // opened once more.
  void SetRootModal(TScreen* screen);
  void PushModal(TModalWindow* modal);
  // Pops the top modal window (queued for deletion, its tasks deleted now).
  // Nothing on an empty stack.
  void PopModal();
  // Pops the modal window whose name or serial text is the target, and
  // every one above it; then resumes the new top window's clock.
  void DoPopModal(const TString& target);
  // Pops everything, deletes the pending windows, the overlays and the
  // queued messages.
  void CloseAll();

  // ---- Destruction ----
  // Queues the window for deletion after the current event or frame step
  // (callers remove it from its parent first).
  void SafeDestroyWindow(TWindow* window);
  void DestroyPendingWindows();
  bool IsPendingDestruction(const TWindow* window) const;
  // Called by every window's destructor.
  void ForgetWindow(TWindow* window);
  // Takes the window off every modal window's watch list.
  void UnwatchWindow(TWindow* window);
  // The listener hears of each deleted window until it is removed (before
  // it is destroyed); not owned.
  void AddDeletionListener(TWindowDeletionListener* listener);
  void RemoveDeletionListener(TWindowDeletionListener* listener);

  // ---- Messages ----
  // Queues the message (owned from now on) for its window, or with target
  // given for that window instead.
  void PostMessage(TMessage* message);
  void PostMessage(TMessage* message, TWindow* target);
  void ProcessMessages();
  // Quits for kQuitNow; else bubbles the message up from its target (the
  // focus window or the top modal window when it has none).
  void DeliverMessage(TMessage* message, TWindow* target);
  // Hands the message (owned) and the command (not owned, may be null) to
  // the window script; without one the message is logged and deleted.
  bool OnScriptMessage(TMessage* message, TLuaFunction* command);
  size_t GetQueuedMessageCount() const { return mMessages.size(); }
  // Whether a quit was asked for: a kQuitNow message posted (or delivered),
  // or the last modal window gone.
  bool IsQuitRequested() const { return mQuitRequested; }

  // ---- Overlays ----
  // Pushes the window at the front of the overlays (owned) and answers its
  // OnOpen; the window stays whatever it answers.
  bool AddOverlayWindow(TWindow* window);
  // False when it was not there; the window is not deleted.
  bool RemoveOverlayWindow(TWindow* window);

  // ---- Frame ----
  bool Update(float elapsedSeconds);
  bool DrawWindows();
  // Routes one input event (window_manager_input.cpp).
  void HandleInput(const TInputEvent& event);
  // Called by TWindow::DispatchInput before a window hears an event: false
  // when the window has already heard the event HandleInput is routing
  // (outside HandleInput always true).
  bool NoteDelivery(TWindow* window);

  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  struct TQueuedMessage {
    TMessage* message;
    TWindow* target;  // cleared when the window is queued for deletion or deleted
  };

  void DrawModalStack(int32_t pass);
  // The watch walk of a pointer event; true when the event is done.
  bool WalkWatchList(TModalWindow* top, const TInputEvent& event);
  void WalkLeave(TModalWindow* top);
  void HandlePointer(TModalWindow* top, const TInputEvent& event);
  void HandleKey(TModalWindow* top, const TInputEvent& event);

  TWindowHost* mHost;
  TScreen* mRootScreen = nullptr;
  bool mPopped = false;
  bool mQuitRequested = false;
  std::vector<TModalWindow*> mModalStack;  // the top modal window last
  std::vector<TWindow*> mPendingDeletions;
  std::vector<TWindow*> mOverlays;         // front (drawn first, hit first) at 0
  bool mMovieFlag = false;
  bool mTopModalOnly = false;
  bool mDirty = true;
  TWindow* mFocus = nullptr;
  TWindowScript* mScript = nullptr;
  std::deque<TQueuedMessage> mMessages;
  THoverHandler mHoverHandler = nullptr;
  std::vector<TWindowDeletionListener*> mDeletionListeners;
  TScriptLiveness mLiveness;
  // The windows that have heard the event being routed; mRouting is set
  // while HandleInput routes one.
  std::vector<TWindow*> mReached;
  bool mRouting = false;
};

// The process's window manager; null before start-up and after shut-down.
TWindowManager* GetWindowManager();
// Marks the process's windows for drawing again (nothing without a manager).
void InvalidateWindows();

}  // namespace TL50
