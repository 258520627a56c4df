/*
 * Keeps the window system's shared state: a stack of modal windows with the root screen at its
 * base, the focus window, overlays drawn above the stack, a queue of messages with their target
 * windows, and windows waiting for deletion. Each frame, Update runs the host's tasks, delivers
 * queued messages, runs the top modal window's tasks and then deletes the pending windows.
 * DrawWindows draws the visible part of the stack and then the overlays. Popped modal windows go
 * through SafeDestroyWindow, which queues them instead of deleting them, and ForgetWindow removes
 * a going window from every list here.
 */
#include "core/window/window_manager.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/online/xsell_window.h"
#include "core/render/renderer.h"
#include "core/script/script_message.h"
#include "core/task/task_list.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/window.h"
#include "core/window/window_host.h"
#include "core/window/window_script.h"
#include "core/window/window_spider.h"

namespace TL50 {

namespace {

// Set by the first manager constructed and cleared only by that manager's destructor, so a second
// manager leaves it alone.
TWindowManager* gWindowManager = nullptr;

// Tells every descendant (deepest first) that its modal window was popped.
class TModalPoppedSpider : public TWindowSpider {
 public:
  // Recurses first, so the deepest windows hear OnModalPopped before their ancestors; returning
  // true lets ApplySpider go on to the next sibling.
  bool Process(TWindow* window) override {
    window->ApplySpider(*this, false);
    window->OnModalPopped();
    return true;
  }
};

// The window is the ancestor or the window itself.
bool IsAtOrBelow(const TWindow* window, const TWindow* ancestor) {
  // A null window, such as a queued message with no target, is below nothing.
  for (; window != nullptr; window = window->GetParent()) {
    if (window == ancestor) return true;
  }
  return false;
}

template <class T>
void Erase(std::vector<T*>& list, const TWindow* window) {
  // Erase-remove drops every copy of the window, not only the first.
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

}  // namespace

TWindowManager* GetWindowManager() { return gWindowManager; }

void InvalidateWindows() {
  if (gWindowManager != nullptr) gWindowManager->Invalidate();
}

TWindowManager::TWindowManager(TWindowHost* host) : mHost(host) {
  if (gWindowManager == nullptr) gWindowManager = this;
}

TWindowManager::~TWindowManager() {
  mLiveness.Clear();
  // Pops every modal window, then deletes the pending windows, the overlays and the queued
  // messages.
  CloseAll();
  if (gWindowManager == this) gWindowManager = nullptr;
}

bool TWindowManager::SetScriptInitMode(bool on) {
  if (mScript == nullptr) return false;
  return mScript->SetScriptInitMode(on);
}

// With no window script there is nothing loading, so progress reads as complete.
float TWindowManager::GetLoadProgress() { return mScript != nullptr ? mScript->GetLoadProgress() : 1.0f; }

// Returns whether the focus changed. OnSetFocus is called on the new window even when it already
// had the focus, and setting null notifies no one.
bool TWindowManager::SetFocus(TWindow* window) {
  TWindow* previous = mFocus;
  mFocus = window;
  if (window != nullptr) window->OnSetFocus(previous);
  return window != previous;
}

// Without a hover handler no hover counts as handled.
bool TWindowManager::OnMouseHover(TWindow* window, const TPoint& point) {
  return mHoverHandler != nullptr && mHoverHandler(window, point);
}

void TWindowManager::OpenUrl(const TString& address) {
  if (mHost != nullptr) mHost->OpenUrl(address);
}

// ---- Script and window types ---------------------------------------------------------

void TWindowManager::SetWindowScript(TWindowScript* script) {
  // The script is stored even when null. A non-null script gets the XSellWindow type, the top
  // modal window as its current window, the SetTopModalOnly function, and a place on the host's
  // task list, which Update runs each frame.
  mScript = script;
  if (script == nullptr) return;
  RegisterWindowType("XSellWindow", &TXSellWindow::Create);
  if (TModalWindow* top = GetTopModal()) script->PushCurrentWindow(top);
  RegisterScriptFunction(script->GetOwnState(), "SetTopModalOnly", this, &TWindowManager::SetTopModalOnly);
  if (mHost != nullptr && mHost->GetTaskList() != nullptr) mHost->GetTaskList()->AddTask(script);
}

void TWindowManager::RegisterWindowType(const TString& name, TWindow* (*creator)()) {
  // Types can only be registered after SetWindowScript; before that, the name is logged and
  // dropped.
  if (mScript == nullptr) {
    WriteLogLine(TString::Format("TWindowManager::RegisterWindowType: no window script for \"%s\"", name.CStr()));
    return;
  }
  mScript->RegisterWindowType(name, creator);
}

void TWindowManager::DoWindowCommand(TWindow* window, const TString& command) {
  if (mScript == nullptr) return;
  // The command runs with the window as the script's current window, and the pop restores the one
  // before it.
  mScript->PushCurrentWindow(window);
  mScript->DoLuaString(command);
  mScript->PopWindow();
}

// ---- Modal stack ----------------------------------------------------------------------

void TWindowManager::SetRootModal(TScreen* screen) {
  if (screen == nullptr) return;
  mRootScreen = screen;
  PushModal(screen);
  // Sized after PushModal. A first window on an empty stack gets no parent, so PushModal's
  // parent-size step does not apply to it.
  const TRect viewport = TRenderer::GetInstance()->GetViewport();
  screen->SetSize(viewport.GetWidth(), viewport.GetHeight());
  screen->OnOpen();
}

void TWindowManager::PushModal(TModalWindow* modal) {
  if (modal == nullptr) return;
  TModalWindow* previous = GetTopModal();
  // Before being covered, the old top's watched windows get OnMouseLeave. The list is copied
  // because these calls may change it, and each window is checked with IsWatched again before its
  // call.
  if (previous != nullptr && !previous->GetWatchList().empty()) {
    // Hovered windows of the covered modal window end their hover.
    const std::vector<TWindow*> watched = previous->GetWatchList();
    for (TWindow* window : watched) {
      if (previous->IsWatched(window) && window->GetModalParent() != nullptr) window->OnMouseLeave();
    }
  }
  mModalStack.push_back(modal);
  if (previous != nullptr) {
    // The new window becomes a child of the covered one, whose clock pauses along with its tasks.
    // Only DoPopModal resumes a clock; PopModal alone does not.
    previous->AddChild(modal, false);
    previous->GetClock()->Pause();
  }
  SetFocus(modal);
  if (mScript != nullptr) mScript->SetCurrentWindow(modal);
  modal->OnOpen();
  // With no width after OnOpen, the window takes both sizes from its parent. For example, a dialog
  // left 0 wide under a 1024 by 768 screen becomes 1024 by 768.
  if (modal->GetWidth() == 0 && modal->GetParent() != nullptr) {
    modal->SetSize(modal->GetParent()->GetWidth(), modal->GetParent()->GetHeight());
  }
  Invalidate();
}

void TWindowManager::PopModal() {
  if (mModalStack.empty()) return;
  TModalWindow* window = mModalStack.back();
  // The window is detached and queued for deletion, not deleted, so it stays valid for ClearTasks
  // and the spider walk below.
  if (TWindow* parent = window->GetParent()) parent->RemoveChild(window);
  SafeDestroyWindow(window);
  mModalStack.pop_back();
  window->ClearTasks();
  // The root screen can be popped too; nothing may read it afterwards.
  if (window == mRootScreen) mRootScreen = nullptr;
  if (TModalWindow* top = GetTopModal()) {
    if (mScript != nullptr) mScript->SetCurrentWindow(top);
    SetFocus(top);
  } else if (mScript != nullptr) {
    mScript->SetCurrentWindow(nullptr);
  }
  // Only the descendants hear OnModalPopped; the popped window itself is never passed to Process.
  TModalPoppedSpider popped;
  window->ApplySpider(popped, false);
  Invalidate();
  // Tells DrawModalStack to stop drawing for the rest of this draw, since the stack changed under
  // it.
  mPopped = true;
}

// Searches from the top for a name or serial string equal to target, then pops down to and
// including that window. With no match, nothing is popped. Either way, the new top's clock
// resumes, undoing PushModal's pause.
void TWindowManager::DoPopModal(const TString& target) {
  TModalWindow* match = nullptr;
  for (size_t i = mModalStack.size(); i-- > 0;) {
    TModalWindow* modal = mModalStack[i];
    if (modal->GetName() == target || modal->GetSerialString() == target) {
      match = modal;
      break;
    }
  }
  if (match != nullptr) {
    while (!mModalStack.empty()) {
      TModalWindow* popped = mModalStack.back();
      PopModal();
      if (popped == match) break;
    }
  }
  if (TModalWindow* top = GetTopModal()) top->GetClock()->Resume();
}

void TWindowManager::CloseAll() {
  while (!mModalStack.empty()) PopModal();
  DestroyPendingWindows();
  std::vector<TWindow*> overlays;
  // Swapped out before deleting, so a destructor that reads mOverlays or mMessages sees them
  // empty, not a list in the middle of its walk.
  overlays.swap(mOverlays);
  for (TWindow* overlay : overlays) delete overlay;
  std::deque<TQueuedMessage> messages;
  messages.swap(mMessages);
  for (const TQueuedMessage& queued : messages) delete queued.message;
}

// ---- Destruction ------------------------------------------------------------------------

void TWindowManager::SafeDestroyWindow(TWindow* window) {
  if (window == nullptr) return;
  // A second call only warns. Either way, queued messages aimed at the window or below it lose
  // their target, so DeliverMessage sends them to the focus window or the top modal window.
  if (IsPendingDestruction(window)) {
    WriteLogLine(TString::Format("Warning:: Calling SafeDestroyWindow twice on the same window[%p:%s]",
                                 static_cast<void*>(window), window->GetName().CStr()));
  } else {
    mPendingDeletions.push_back(window);
  }
  for (TQueuedMessage& queued : mMessages) {
    if (IsAtOrBelow(queued.target, window)) queued.target = nullptr;
  }
  UnwatchWindow(window);
}

bool TWindowManager::IsPendingDestruction(const TWindow* window) const {
  return std::find(mPendingDeletions.begin(), mPendingDeletions.end(), window) != mPendingDeletions.end();
}

void TWindowManager::DestroyPendingWindows() {
  if (mPendingDeletions.empty()) return;
  // Windows queued meanwhile (by a destructor) join the same walk.
  for (size_t i = 0; i < mPendingDeletions.size(); ++i) {
    TWindow* window = mPendingDeletions[i];
    mPendingDeletions[i] = nullptr;
    delete window;
  }
  mPendingDeletions.clear();
  Invalidate();
}

// Clears the focus, watches, modal windows' lists, pending and queued entries, overlays, stack
// entry, mReached entry, root screen and script references. Listeners are called from a copy,
// skipping any that an earlier listener removed.
void TWindowManager::ForgetWindow(TWindow* window) {
  if (mFocus == window) SetFocus(nullptr);
  UnwatchWindow(window);
  TModalWindow::ForgetEverywhere(window);
  std::replace(mPendingDeletions.begin(), mPendingDeletions.end(), window, static_cast<TWindow*>(nullptr));
  for (TQueuedMessage& queued : mMessages) {
    if (queued.target == window) queued.target = nullptr;
  }
  Erase(mOverlays, window);
  Erase(mModalStack, window);
  Erase(mReached, window);
  if (mRootScreen == window) mRootScreen = nullptr;
  if (mScript != nullptr) mScript->ForgetWindow(window);
  const std::vector<TWindowDeletionListener*> listeners = mDeletionListeners;
  for (TWindowDeletionListener* listener : listeners) {
    if (std::find(mDeletionListeners.begin(), mDeletionListeners.end(), listener) != mDeletionListeners.end()) {
      listener->OnWindowDeleted(window);
    }
  }
}

void TWindowManager::AddDeletionListener(TWindowDeletionListener* listener) {
  if (listener == nullptr) return;
  // Adding a listener twice keeps one entry.
  if (std::find(mDeletionListeners.begin(), mDeletionListeners.end(), listener) == mDeletionListeners.end()) {
    mDeletionListeners.push_back(listener);
  }
}

void TWindowManager::RemoveDeletionListener(TWindowDeletionListener* listener) {
  mDeletionListeners.erase(std::remove(mDeletionListeners.begin(), mDeletionListeners.end(), listener),
                           mDeletionListeners.end());
}

void TWindowManager::UnwatchWindow(TWindow* window) {
  // Every modal window on the stack, top first, drops the window from its mouse-leave watch.
  for (size_t i = mModalStack.size(); i-- > 0;) mModalStack[i]->UnwatchMouseLeave(window);
}

// ---- Messages ---------------------------------------------------------------------------

void TWindowManager::PostMessage(TMessage* message) {
  // Goes to the message's own source window.
  if (message != nullptr) PostMessage(message, message->GetSource());
}

void TWindowManager::PostMessage(TMessage* message, TWindow* target) {
  if (message == nullptr) return;
  // A quit message sets mQuitRequested when posted; the host is only told to quit when the message
  // is delivered.
  if (message->GetKind() == kQuitNow) mQuitRequested = true;
  // A window already queued for deletion is not a target any more.
  for (const TWindow* pending : mPendingDeletions) {
    if (pending != nullptr && IsAtOrBelow(target, pending)) {
      target = nullptr;
      break;
    }
  }
  mMessages.push_back({message, target});
}

void TWindowManager::ProcessMessages() {
  while (!mMessages.empty()) {
    // Each entry is popped before delivery, so messages posted during delivery join the back and
    // are handled in this same call.
    const TQueuedMessage queued = mMessages.front();
    mMessages.pop_front();
    DeliverMessage(queued.message, queued.target);
  }
}

void TWindowManager::DeliverMessage(TMessage* message, TWindow* target) {
  if (message == nullptr) return;
  if (message->GetKind() == kQuitNow) {
    delete message;
    mQuitRequested = true;
    if (mHost != nullptr) mHost->Quit(0);
    return;
  }
  // An untargeted message goes to the focus window, or else to the top modal window. With neither,
  // it is deleted; otherwise BubbleMessage deletes it or passes it on.
  if (target == nullptr) target = mFocus != nullptr ? mFocus : GetTopModal();
  if (target == nullptr) {
    delete message;
    return;
  }
  target->BubbleMessage(message);
}

bool TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command) {
  // Without a script, the message is logged, deleted and reported as not handled.
  if (mScript != nullptr) return mScript->DeliverScriptMessage(message, command);
  WriteLogLine(TString::Format(
      "TWindowManager::OnScriptMessage dumps message[%p] command[%p] without processing [no script]",
      static_cast<void*>(message), static_cast<void*>(command)));
  delete message;
  return false;
}

// ---- Overlays ----------------------------------------------------------------------------

bool TWindowManager::AddOverlayWindow(TWindow* window) {
  if (window == nullptr) return false;
  // New overlays go to the front, so the newest is drawn first and older ones land on top of it.
  // The window stays listed even when OnOpen returns false.
  mOverlays.insert(mOverlays.begin(), window);
  return window->OnOpen();
}

bool TWindowManager::RemoveOverlayWindow(TWindow* window) {
  auto found = std::find(mOverlays.begin(), mOverlays.end(), window);
  if (found == mOverlays.end()) return false;
  // Only unlinks the window; CloseAll is where listed overlays get deleted.
  mOverlays.erase(found);
  return true;
}

// ---- Frame --------------------------------------------------------------------------------

bool TWindowManager::Update(float) {
  if (mHost == nullptr) return false;
  // Host tasks, the window script among them, may post messages, which are delivered before the
  // top modal window's tasks run. Windows destroyed by any of these are deleted last, after the
  // frame's work is done.
  if (TTaskList* tasks = mHost->GetTaskList()) tasks->RunTasks(0);
  ProcessMessages();
  if (TModalWindow* top = GetTopModal()) top->RunTasks(0);
  DestroyPendingWindows();
  return true;
}

bool TWindowManager::DrawWindows() {
  mPopped = false;
  if (GetTopModal() == nullptr) return false;
  if (mHost != nullptr && mHost->IsDeviceReady()) {
    if (TTaskList* tasks = mHost->GetTaskList()) tasks->RunTasks(kTaskDrawPhase);
    if (TModalWindow* top = GetTopModal()) top->RunTasks(kTaskDrawPhase);
  }
  // Cleared again after the draw-phase tasks, so a pop they made does not stop the stack drawing;
  // only a pop during DrawModalStack does.
  mPopped = false;
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw()) return false;
  renderer->ClearDepth(1.0f);
  mDirty = false;
  DrawModalStack(0);
  const std::vector<TWindow*> overlays = mOverlays;
  // Drawn from a copy, skipping any overlay removed while an earlier one drew.
  for (TWindow* overlay : overlays) {
    if (std::find(mOverlays.begin(), mOverlays.end(), overlay) != mOverlays.end()) overlay->DrawTree(0);
  }
  return renderer->EndDraw(1);
}

void TWindowManager::DrawModalStack(int32_t pass) {
  if (mPopped || mHost == nullptr || mModalStack.empty() || !mHost->IsDeviceReady()) return;
  const size_t topIndex = mModalStack.size() - 1;
  // Pass 2 and the SetTopModalOnly mode draw the top window alone.
  if (pass == 2 || mTopModalOnly) {
    mModalStack[topIndex]->DrawTree(pass);
    return;
  }
  // The lowest window to draw: the topmost opaque one that covers the root
  // screen; everything below it is hidden.
  size_t lowest = 0;
  if (mRootScreen != nullptr) {
    const TRect screen = mRootScreen->GetScreenRect();
    // The scan runs from the top down. For example, a stack of screen, opaque full-screen menu and
    // dialog gives lowest 1, so the screen is skipped; with no covering opaque window, lowest
    // stays 0.
    for (size_t i = topIndex + 1; i-- > 0;) {
      TModalWindow* modal = mModalStack[i];
      if (modal->IsOpaqueNow() && modal->GetScreenRect().Contains(screen)) {
        lowest = i;
        break;
      }
    }
  }
  for (size_t i = lowest; i < mModalStack.size(); ++i) {
    // On passes other than 0, the top window is skipped. Drawing stops when a draw pops a modal
    // window or the device stops being ready.
    if (pass != 0 && i == topIndex) continue;
    mModalStack[i]->DrawTree(pass);
    if (mPopped || !mHost->IsDeviceReady()) break;
  }
}

}  // namespace TL50
