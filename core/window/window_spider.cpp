/*
 * Bodies of the three spiders: each Process handles one direct child and answers true, so no walk
 * made of them stops early.
 */
#include "core/window/window_spider.h"

#include <algorithm>

#include "core/window/modal_window.h"
#include "core/window/window.h"
#include "core/window/window_manager.h"

namespace TL50 {

bool ChildrenDelete::Process(TWindow* window) {
  mParent->RemoveChild(window);
  if (TWindowManager* manager = GetWindowManager()) {
    manager->SafeDestroyWindow(window);
  } else {
    delete window;  // nothing can be walking a tree without a manager to run it
  }
  return true;
}

bool GetLargest::Process(TWindow* window) {
  const TRect& rect = window->GetRectRef();
  right = std::max(right, rect.right);
  bottom = std::max(bottom, rect.bottom);
  return true;
}

bool TLeaveSpider::Process(TWindow* window) {
  if (mModal->IsWatched(window)) window->OnMouseLeave();
  // Applies this same spider to the window's own children, so the walk reaches the whole subtree,
  // each window before its children.
  window->ApplySpider(*this, false);
  return true;
}

}  // namespace TL50
