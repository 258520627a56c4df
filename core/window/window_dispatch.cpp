// A window inside a running frame: drawing with clipping, hit testing,
// delivering input with fall-through, bubbling messages, and spider walks.
#include <algorithm>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/script/script.h"
#include "core/script/script_message.h"
#include "core/window/modal_window.h"
#include "core/window/screen.h"
#include "core/window/window.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_spider.h"

namespace TL50 {

namespace {

constexpr uint32_t kShownAndEnabled = kWindowEnabled | kWindowVisible;

bool IsEmpty(const TRect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

// The window and every ancestor up to the first modal window (that one
// included) or the top of the tree are enabled and visible.
bool ChainIsHittable(const TWindow* window) {
  for (; window != nullptr; window = window->GetParent()) {
    if ((window->GetFlags() & kShownAndEnabled) != kShownAndEnabled) return false;
    if (window->IsModalRoot()) return true;
  }
  return true;
}

}  // namespace

// ---- Drawing ---------------------------------------------------------------------

bool TWindow::DrawTree(int32_t pass) {
  if ((mFlags & kWindowVisible) == 0) return false;
  TRenderer* renderer = TRenderer::GetInstance();
  const TRect screen = GetScreenRect();
  TRect clip;
  clip.Intersect(renderer->GetClipRect(), screen);
  if (IsEmpty(clip)) return true;
  const bool pushViewport = screen.right != 0;
  if (pushViewport) renderer->PushViewport(screen);
  renderer->PushClipRect(clip);
  Draw();
  // Back to front: the front child is drawn last, on top. Modal windows are
  // drawn by the window manager's walk of its stack, not as children.
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (i >= mChildren.size()) continue;  // a Draw took children away
    TWindow* child = mChildren[i];
    if (!child->IsModalRoot()) child->DrawTree(pass);
  }
  PostDraw();
  if (pushViewport) renderer->PopViewport();
  renderer->PopClipRect();
  return true;
}

TRect TWindow::GetVisibleRect() const {
  TRect rect = GetScreenRect();
  if (IsKindOf(TScreen::GetClassId())) return rect;
  const TWindow* clipper = mParent;
  if (IsModalRoot() || mParent == nullptr) {
    TWindowManager* manager = GetWindowManager();
    clipper = manager != nullptr ? manager->GetScreen() : nullptr;
    if (clipper == this) clipper = nullptr;
  }
  if (clipper != nullptr) rect.Intersect(rect, clipper->GetVisibleRect());
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  return rect;
}

// ---- Hit testing -------------------------------------------------------------------

TWindow* TWindow::HittableChildAt(const TPoint& point, size_t first) const {
  if (first >= mChildren.size() || !ChainIsHittable(this)) return nullptr;
  for (size_t i = first; i < mChildren.size(); ++i) {
    TWindow* child = mChildren[i];
    if ((child->mFlags & kShownAndEnabled) == kShownAndEnabled && child->mRect.Contains(point)) return child;
  }
  return nullptr;
}

TWindow* TWindow::ChildAtPoint(const TPoint& point) {
  TWindow* child = HittableChildAt(point, 0);
  return child != nullptr ? child : this;
}

TWindow* TWindow::FindWindowAt(const TPoint& point, int32_t depth) {
  if ((mFlags & kWindowInitPending) != 0) {
    WriteLogLine(TString::Format(
        "ERROR: %s[%s][%p] being used before TWindow::Init() was called in the base class. Are you "
        "forgetting to call the base class?",
        GetClassName(), mName.CStr(), static_cast<void*>(this)));
    SetFlags(mFlags & ~uint32_t(kWindowInitPending));
  }
  if ((mFlags & kWindowPostInitPending) != 0) {
    WriteLogLine(TString::Format(
        "ERROR: %s[%s][%p] being used before TWindow::PostChildrenInit() was called in the base class. "
        "Are you forgetting to call the base class?",
        GetClassName(), mName.CStr(), static_cast<void*>(this)));
    SetFlags(mFlags & ~uint32_t(kWindowPostInitPending));
  }
  if (depth == 0) return mRect.Contains(point) ? this : nullptr;
  TWindow* child = ChildAtPoint(point);
  if (child == this) return this;
  return child->FindWindowAt(child->ParentToClient(point), depth - 1);
}

// ---- Input -----------------------------------------------------------------------------

bool TWindow::DispatchInput(const TInputEvent& event, bool skipFocus) {
  // A window that has already heard the event being routed (a watched
  // window that let it fall through, then found again under the pointer)
  // passes it on unheard: each event reaches each window once.
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr || manager->NoteDelivery(this)) {
    bool consumed = false;
    switch (event.kind) {
      case kInputLeftDown:
        consumed = OnMouseDown(event.point);
        break;
      case kInputOtherButton:
        consumed = OnExtendedMouseEvent(event.point, event.code);
        break;
      case kInputLeftUp:
        consumed = OnMouseUp(event.point);
        break;
      case kInputMove:
        consumed = OnMouseMove(event.point);
        break;
      case kInputHover:
        consumed = OnMouseHover(event.point);
        break;
      case kInputKeyDown:
        consumed = OnKeyDown(int32_t(int8_t(event.code)), event.modifiers);
        break;
      case kInputKeyUp:
        consumed = OnKeyUp(int32_t(int8_t(event.code)));
        break;
      case kInputChar:
        if (IsSwallowingNextCharacter()) {
          // The character of a key press that fired a hot key.
          SetSwallowNextCharacter(false);
          return true;
        }
        consumed = OnChar(TString(uint32_t(event.code)));
        break;
      default:
        break;
    }

    if (event.kind == kInputLeftDown && !skipFocus) {
      TWindow* focusable = this;
      while (focusable != nullptr &&
             !((focusable->mFlags & kWindowTakesFocus) != 0 && focusable->IsVisible())) {
        focusable = focusable->mParent;
      }
      manager = GetWindowManager();
      if (focusable != nullptr && manager != nullptr && focusable != manager->GetFocus() &&
          manager->SetFocus(focusable)) {
        return true;
      }
    }
    if (consumed) return true;
  }
  if (IsModalRoot()) return false;  // unconsumed events stay inside a modal window's tree

  TWindow* parent = mParent;
  if (parent == nullptr) return false;
  TInputEvent copy = event;
  // Keys and characters go up the focus window's ancestors only: their
  // point is wherever the pointer happens to be, and a window behind it
  // (the next edit of a Tab ring) must not act on them a second time.
  if (!IsPointerKind(event.kind)) return parent->DispatchInput(copy, skipFocus);

  copy.point = ClientToParent(event.point);
  const auto self = std::find(parent->mChildren.begin(), parent->mChildren.end(), this);
  const size_t behind = self == parent->mChildren.end() ? parent->mChildren.size()
                                                          : size_t(self - parent->mChildren.begin()) + 1;
  if (TWindow* sibling = parent->HittableChildAt(copy.point, behind)) {
    const TPoint screenPoint = parent->ClientToScreen(copy.point);
    TWindow* target = sibling->FindWindowAt(sibling->ScreenToClient(screenPoint), -1);
    copy.point = target->ScreenToClient(screenPoint);
    return target->DispatchInput(copy, skipFocus);
  }
  return parent->DispatchInput(copy, skipFocus);
}

// ---- Messages ------------------------------------------------------------------------------

void TWindow::BubbleMessage(TMessage* message) {
  TWindowManager* manager = GetWindowManager();
  for (TWindow* window = this; window != nullptr; window = window->mParent) {
    if (window->OnMessage(message)) {
      delete message;
      return;
    }
    if (!window->IsModalRoot()) continue;
    TModalWindow* modal = WindowCast<TModalWindow>(window);
    TWindow* focusChild = modal != nullptr ? modal->GetFocusWindow() : nullptr;
    if (focusChild != nullptr) {
      TMessage* offered = message;
      auto* wrapper = message->IsKindOf(TLuaMessageWrapper::GetClassId())
                          ? static_cast<TLuaMessageWrapper*>(message)
                          : nullptr;
      TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
      if (wrapper != nullptr && script != nullptr) {
        lua_State* L = script->GetOwnState();
        wrapper->PushLuaMessage(L);
        TMessage* carried = LuaArgMessage(L, -1);
        lua_pop(L, 1);
        if (carried != nullptr) offered = carried;
      }
      if (focusChild->OnMessage(offered)) {
        delete message;
        return;
      }
    }
    if (manager != nullptr) {
      manager->OnScriptMessage(message, nullptr);
    } else {
      delete message;
    }
    return;
  }
  delete message;
}

// ---- Spiders ---------------------------------------------------------------------------------

void TWindow::ApplySpider(TWindowSpider& spider, bool reverse) {
  // A snapshot, so the spider may take children out (or add some) as it
  // goes; a child taken out before its turn is not visited.
  const std::vector<TWindow*> children = mChildren;
  const size_t count = children.size();
  for (size_t k = 0; k < count; ++k) {
    TWindow* child = children[reverse ? count - 1 - k : k];
    if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) continue;
    if (!spider.Process(child)) return;
  }
}

}  // namespace TL50
