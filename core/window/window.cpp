// The window object: construction and destruction, the tree, geometry,
// flags and the two initialisation stages.
#include "core/window/window.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/window_anim.h"
#include "core/window/window_manager.h"
#include "core/window/window_spider.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

uint32_t gNextSerial = 0;
bool gSwallowNextCharacter = false;

// A window edge computed on 64 bits, kept within the window coordinates.
int32_t SaturateEdge(int64_t edge) {
  // Edges are clamped to plus or minus 1073741823, so a window at x = 1073741800 that is 100 wide
  // ends at 1073741823.
  return int32_t(std::clamp<int64_t>(edge, -TWindow::kCoordinateLimit, TWindow::kCoordinateLimit));
}

}  // namespace

void SetSwallowNextCharacter(bool on) { gSwallowNextCharacter = on; }
bool IsSwallowingNextCharacter() { return gSwallowNextCharacter; }

TWindow::TWindow() : mSerial(gNextSerial++) {
  // The serial's low byte goes into the top eight flag bits, so serial 0x1A3 adds 0xA3000000.
  mFlags = kWindowInitialFlags | ((mSerial & 0xFFu) << 24);
}

TWindow* TWindow::Create() { return new TWindow(); }

const void* TWindow::GetClassId() { return reinterpret_cast<const void*>(&TWindow::Create); }

TWindow::~TWindow() {
  if (mAnim != nullptr) {
    mAnim->mWindow = nullptr;
    mAnim = nullptr;
  }
  InvalidateWindows();
  if (TModalWindow* modal = GetModalParent()) modal->SetCoveredBy(this, false);
  // Deleted windows are normally removed first; one that is not leaves no
  // stale entry in its parent.
  if (mParent != nullptr) {
    std::vector<TWindow*>& siblings = mParent->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Each child is erased before it is deleted, so its own destructor finds nothing to remove here
  // and the loop never sees it twice.
  while (!mChildren.empty()) {
    TWindow* child = mChildren.front();
    mChildren.erase(mChildren.begin());
    delete child;
  }
  // The window manager is told last, after the children and the modal window's cover are dealt
  // with.
  if (TWindowManager* manager = GetWindowManager()) manager->ForgetWindow(this);
}

TString TWindow::GetSerialString() const { return TString::Format("%8x", mSerial); }

TWindow* TWindow::SetParent(TWindow* parent) {
  TWindow* old = mParent;
  mParent = parent;
  return old;
}

// ---- Flags -------------------------------------------------------------------

bool TWindow::IsVisible() const {
  // The walk stops at the first modal root; reaching the top of the tree without one answers
  // false, even when every window is shown.
  for (const TWindow* window = this; window != nullptr; window = window->mParent) {
    if ((window->mFlags & (kWindowEnabled | kWindowVisible)) != (kWindowEnabled | kWindowVisible)) {
      return false;
    }
    if (window->IsModalRoot()) return true;
  }
  return false;
}

void TWindow::SetFlags(uint32_t flags) {
  const uint32_t old = mFlags;
  const bool wasVisible = IsVisible();
  const uint32_t refused = (old ^ flags) & kWindowFixedFlags;
  if (refused != 0) {
    WriteLogLine(TString::Format(
        "Warning: SetFlags[%p:%s] will ignore your attempt to change these unchangeable flags: %08x",
        static_cast<void*>(this), mName.CStr(), refused));
  }
  // Fixed bits always keep their old values, and new values are taken only for changeable bits; a
  // bit in neither set is cleared.
  mFlags = (old & kWindowFixedFlags) | (flags & kWindowChangeableFlags);
  if (mFlags != old) OnFlagsChanged();
  if (((old ^ mFlags) & kWindowVisible) != 0) InvalidateWindows();
  UpdateOpaqueCover();
  if (wasVisible && !IsVisible()) {
    // Hiding or disabling a window ends every hover inside it.
    TModalWindow* modal = IsModalRoot() ? WindowCast<TModalWindow>(this) : nullptr;
    if (modal == nullptr) modal = GetModalParent();
    if (modal != nullptr) {
      TLeaveSpider leave(modal);
      ApplySpider(leave, false);
      // The window's own hover is ended only when the modal window is watching it.
      if (modal->IsWatched(this)) OnMouseLeave();
    }
  }
}

void TWindow::UpdateOpaqueCover() {
  TModalWindow* modal = GetModalParent();
  if (modal == nullptr) return;
  // Only an opaque window whose visible part spans the whole modal window counts as covering it.
  const bool covers = (mFlags & kWindowOpaque) != 0 && modal->IsShownWithin(this) &&
                      GetVisibleRect().Contains(modal->GetScreenRect());
  modal->SetCoveredBy(this, covers);
}

// ---- Tree ----------------------------------------------------------------------

bool TWindow::AddChild(TWindow* child, bool open) {
  if (child == nullptr) return false;
  // The tree stays a tree: the window itself and its ancestors are refused.
  for (const TWindow* ancestor = this; ancestor != nullptr; ancestor = ancestor->mParent) {
    if (ancestor == child) {
      WriteLogLine(TString::Format("TWindow::AddChild: [%p:%s] cannot be added below itself; refused",
                                   static_cast<void*>(child), child->GetName().CStr()));
      return false;
    }
  }
  // A window that is already a child keeps its place in the z order, but is still resized and
  // opened.
  if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) {
    // A window lives in one children list at a time.
    if (TWindow* previous = child->GetParent()) previous->RemoveChild(child);
    mChildren.insert(mChildren.begin(), child);
    child->SetParent(this);
  }
  // Setting the same size again repaints and updates the opaque cover in the child's new tree.
  child->SetSize(child->GetWidth(), child->GetHeight());
  if (open && !child->OnOpen()) {
    child->SetParent(nullptr);
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
    if (TWindowManager* manager = GetWindowManager()) manager->SafeDestroyWindow(child);
    return false;
  }
  return true;
}

void TWindow::RemoveChild(TWindow* child) {
  auto found = std::find(mChildren.begin(), mChildren.end(), child);
  if (found == mChildren.end()) return;
  InvalidateWindows();
  // The watch and cover entries are cleared while the child still has its parent, because
  // GetModalParent walks up from it.
  if (TModalWindow* modal = child->GetModalParent()) {
    modal->UnwatchMouseLeave(child);
    modal->SetCoveredBy(child, false);
  }
  child->SetParent(nullptr);
  mChildren.erase(std::find(mChildren.begin(), mChildren.end(), child));
}

void TWindow::SetChildLabel(const TString& text) {
  if (TText* label = WindowCast<TText>(FindWindow("label", -1))) label->SetLabel(text);
}

TString TWindow::GetChildLabel() {
  TText* label = WindowCast<TText>(FindWindow("label", -1));
  return label != nullptr ? label->GetLabel() : TString("");
}

void TWindow::DeleteChildren() {
  ChildrenDelete spider(this);
  ApplySpider(spider, false);
}

void TWindow::ChangeZOrder(int32_t mode, TWindow* reference) {
  if (mParent == nullptr) return;
  std::vector<TWindow*>& list = mParent->mChildren;
  auto self = std::find(list.begin(), list.end(), this);
  if (self == list.end()) return;
  const size_t index = size_t(self - list.begin());
  switch (mode) {
    case 0:
      list.erase(self);
      list.push_back(this);
      break;
    case 1:
      list.erase(self);
      list.insert(list.begin(), this);
      break;
    case 2:
      // Index 0 is the front, so swapping with index - 1 moves the window one place toward the
      // top.
      if (index > 0) std::swap(list[index], list[index - 1]);
      break;
    case 3:
      if (index + 1 < list.size()) std::swap(list[index], list[index + 1]);
      break;
    default: {
      // The window is erased before the reference is looked up. A reference that is the window
      // itself, or is no sibling, finds the end, so the window goes to the back.
      list.erase(self);
      auto at = reference != this ? std::find(list.begin(), list.end(), reference) : list.end();
      list.insert(at, this);
      break;
    }
  }
  InvalidateWindows();
}

TWindow* TWindow::FindWindow(const TString& name, int32_t depth) {
  if (mName == name) return this;
  // Depth 0 checks only this window, and depth 1 adds the direct children. Each level lowers the
  // depth, so -1 never reaches 0 in a real tree.
  if (depth == 0) return nullptr;
  for (size_t i = 0; i < mChildren.size(); ++i) {
    if (TWindow* found = mChildren[i]->FindWindow(name, depth - 1)) return found;
  }
  return nullptr;
}

void TWindow::FitToChildren() {
  // GetLargest starts from the current width and height, which is why the window never shrinks.
  GetLargest largest(GetWidth(), GetHeight());
  ApplySpider(largest, false);
  SetSize(largest.right, largest.bottom);
}

TModalWindow* TWindow::GetModalParent() const {
  // The walk starts at the parent, so a modal window asked for its own modal parent finds the one
  // above it.
  for (TWindow* window = mParent; window != nullptr; window = window->mParent) {
    if (window->IsModalRoot()) return WindowCast<TModalWindow>(window);
  }
  return nullptr;
}

// ---- Geometry ------------------------------------------------------------------

TRect TWindow::GetScreenRect() const {
  // The offsets are added on 64 bits and saturated once at the end, so a deep chain of far windows
  // cannot overflow.
  int64_t left = mRect.left, top = mRect.top, right = mRect.right, bottom = mRect.bottom;
  for (const TWindow* parent = mParent; parent != nullptr; parent = parent->mParent) {
    left += parent->mRect.left;
    top += parent->mRect.top;
    right += parent->mRect.left;
    bottom += parent->mRect.top;
  }
  TRect rect;
  rect.Set(SaturateEdge(left), SaturateEdge(top), SaturateEdge(right), SaturateEdge(bottom));
  return rect;
}

TPoint TWindow::ClientToScreen(const TPoint& point) const {
  const TRect screen = GetScreenRect();
  return TPoint(point.x + screen.left, point.y + screen.top);
}

TPoint TWindow::ScreenToClient(const TPoint& point) const {
  const TRect screen = GetScreenRect();
  return TPoint(point.x - screen.left, point.y - screen.top);
}

TPoint TWindow::ClientToParent(const TPoint& point) const {
  return TPoint(point.x + mRect.left, point.y + mRect.top);
}

TPoint TWindow::ParentToClient(const TPoint& point) const {
  return TPoint(point.x - mRect.left, point.y - mRect.top);
}

void TWindow::SetPosition(int32_t x, int32_t y) {
  const int32_t left = SaturateEdge(x);
  const int32_t top = SaturateEdge(y);
  // The width and height are read before mRect changes, so a move keeps the size unless the far
  // edge saturates.
  mRect.Set(left, top, SaturateEdge(int64_t(left) + GetWidth()), SaturateEdge(int64_t(top) + GetHeight()));
  InvalidateWindows();
}

void TWindow::SetSize(int32_t width, int32_t height) {
  mRect.right = SaturateEdge(int64_t(mRect.left) + width);
  mRect.bottom = SaturateEdge(int64_t(mRect.top) + height);
  InvalidateWindows();
  UpdateOpaqueCover();
}

// ---- Mouse watch and hover ---------------------------------------------------------

void TWindow::TrackMouseLeave(bool on) {
  TModalWindow* modal = GetModalParent();
  if (modal == nullptr) return;
  if (on) {
    modal->WatchMouseLeave(this);
  } else {
    modal->UnwatchMouseLeave(this);
  }
}

bool TWindow::OnMouseHover(const TPoint& point) {
  TWindowManager* manager = GetWindowManager();
  return manager != nullptr && manager->OnMouseHover(this, point);
}

// ---- Initialisation --------------------------------------------------------------

void TWindow::Init(TWindowStyle& style) {
  SetFlags(mFlags & ~uint32_t(kWindowInitPending));
  mName = style.GetString("name", TString(""));
  Layout(style, false);
}

void TWindow::PostChildrenInit(TWindowStyle& style) {
  // A window whose post-init flag is already clear, such as one initialised twice, is logged but
  // still laid out.
  if ((mFlags & kWindowPostInitPending) == 0) {
    WriteLogLine(TString::Format("TWindow[%p:%s:%s]::PostChildrenInit()", static_cast<void*>(this),
                                 GetClassName(), mName.CStr()));
  }
  SetFlags(mFlags & ~uint32_t(kWindowPostInitPending));
  // Fitting comes before the second layout pass, so that pass sees the size grown to the children.
  if (style.GetBool("fit", false)) FitToChildren();
  Layout(style, true);
}

}  // namespace TL50
