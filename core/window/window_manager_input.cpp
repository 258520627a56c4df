// Input dispatch: which window gets an event. Pointer events go first to
// the windows on the top modal window's mouse-leave watch list, then to the
// overlays, then to the deepest enabled window under the pointer; keys go to
// the focus window. A left button up or key down that nobody takes becomes
// a kPressAnyKey message for the script.
#include <algorithm>
#include <utility>
#include <vector>

#include "core/asset/asset_manager.h"
#include "core/script/script_message.h"
#include "core/window/key_code.h"
#include "core/window/modal_window.h"
#include "core/window/window.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"

namespace TL50 {

namespace {


// Marks the manager as routing one event, with no window reached yet; a
// handler that routes an event of its own gets a fresh record, and the
// outer one is back afterwards.
class TRoutingScope {
 public:
  TRoutingScope(std::vector<TWindow*>& reached, bool& routing)
      : mReached(reached), mRouting(routing), mOuter(std::move(reached)), mOuterRouting(routing) {
    mReached.clear();
    mRouting = true;
  }
  ~TRoutingScope() {
    mReached = std::move(mOuter);
    mRouting = mOuterRouting;
  }
  TRoutingScope(const TRoutingScope&) = delete;
  TRoutingScope& operator=(const TRoutingScope&) = delete;

 private:
  std::vector<TWindow*>& mReached;
  bool& mRouting;
  std::vector<TWindow*> mOuter;
  bool mOuterRouting;
};

}  // namespace

bool TWindowManager::NoteDelivery(TWindow* window) {
  if (!mRouting) return true;
  if (std::find(mReached.begin(), mReached.end(), window) != mReached.end()) return false;
  mReached.push_back(window);
  return true;
}

void TWindowManager::HandleInput(const TInputEvent& event) {
  if (TAssetManager* assets = GetAssetManager()) assets->ReleaseHeldAssets();
  ProcessMessages();
  if (event.kind == kInputClose && mScript != nullptr) mScript->Resume(0);
  // Windows queued by the previous event are gone before this one is routed.
  DestroyPendingWindows();
  if (mModalStack.empty()) return;
  TModalWindow* top = GetTopModal();
  if (top == nullptr) {
    mQuitRequested = true;
    if (mHost != nullptr) mHost->Quit(0);
    return;
  }
  // A hot key that fired on a key with no character of its own (an F-key,
  // an arrow, Alt with a key) leaves no character to swallow: a new press
  // starts afresh.
  if (event.kind == kInputKeyDown) SetSwallowNextCharacter(false);

  const TRoutingScope routing(mReached, mRouting);
  if (IsPointerKind(event.kind)) {
    HandlePointer(top, event);
  } else if (event.kind == kInputLeave) {
    WalkLeave(top);
    ProcessMessages();
  } else if (event.kind == kInputKeyDown || event.kind == kInputKeyUp || event.kind == kInputChar) {
    HandleKey(top, event);
  } else if (event.kind != kInputActivate) {
    ProcessMessages();
    top->DispatchInput(event, false);
  }
}

bool TWindowManager::WalkWatchList(TModalWindow* top, const TInputEvent& event) {
  if (top->GetWatchList().empty()) return false;
  const std::vector<TWindow*> snapshot = top->GetWatchList();
  top->ClearWatchListChanged();
  for (TWindow* window : snapshot) {
    // Windows taken off the live list (or deleted) since the snapshot are
    // passed by.
    if (!top->IsWatched(window)) continue;
    if (!window->GetScreenRect().Contains(event.point)) {
      window->OnMouseLeave();
      if (!top->IsWatched(window)) {
        if (GetTopModal() != top) return false;
        continue;
      }
      // Still watched: the window keeps the pointer (a slider being dragged).
    }
    TInputEvent copy = event;
    copy.point = window->ScreenToClient(event.point);
    if (window->DispatchInput(copy, false)) return true;
    if (GetTopModal() != top) return true;
    if (top->IsWatchListChanged()) top->ClearWatchListChanged();
  }
  return false;
}

void TWindowManager::WalkLeave(TModalWindow* top) {
  if (top->GetWatchList().empty()) return;
  const std::vector<TWindow*> snapshot = top->GetWatchList();
  top->ClearWatchListChanged();
  for (TWindow* window : snapshot) {
    if (!top->IsWatched(window)) continue;
    window->OnMouseLeave();
    if (GetTopModal() != top) return;
    if (top->IsWatchListChanged()) top->ClearWatchListChanged();
  }
}

void TWindowManager::HandlePointer(TModalWindow* top, const TInputEvent& event) {
  if (WalkWatchList(top, event)) return;

  const std::vector<TWindow*> overlays = mOverlays;
  for (TWindow* overlay : overlays) {
    if (std::find(mOverlays.begin(), mOverlays.end(), overlay) == mOverlays.end()) continue;
    const uint32_t shownAndEnabled = kWindowEnabled | kWindowVisible;
    if ((overlay->GetFlags() & shownAndEnabled) != shownAndEnabled) continue;
    TWindow* hit = overlay->FindWindowAt(overlay->ScreenToClient(event.point), -1);
    if (hit == nullptr) continue;
    TInputEvent copy = event;
    copy.point = hit->ScreenToClient(event.point);
    if (hit->DispatchInput(copy, false)) {
      ProcessMessages();
      return;
    }
  }

  TWindow* target = top->FindWindowAt(top->ScreenToClient(event.point), -1);
  TInputEvent copy = event;
  copy.point = target->ScreenToClient(event.point);
  if (!target->DispatchInput(copy, false) && event.kind == kInputLeftUp) {
    PostMessage(new TMessage(kPressAnyKey, TString("mouse:up"), nullptr));
  }
  ProcessMessages();
}

void TWindowManager::HandleKey(TModalWindow* top, const TInputEvent& event) {
  if (mFocus != nullptr) {
    if (!mFocus->DispatchInput(event, false) && event.kind == kInputKeyDown) {
      const TString name = event.code < 0 ? TString("key:").Concat(GetKeyName(event.code))
                                          : TString("raw:").Concat(TString(uint32_t(event.code)));
      PostMessage(new TMessage(kPressAnyKey, name, nullptr));
    }
  } else {
    top->DispatchInput(event, false);
  }
  ProcessMessages();
}

}  // namespace TL50
