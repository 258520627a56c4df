/*
 * Finds the deepest enabled, visible window under a point by walking a root's children and
 * recursing into the first one that holds it.
 */
#include "game/hud/find_child_spider.h"

#include "core/window/window.h"

namespace TL50 {

TFindChildSpider::TFindChildSpider(TWindow* root, const TPoint& point)
    : mRoot(root), mPoint(root != nullptr ? root->ParentToClient(point) : point) {}

TFindChildSpider::~TFindChildSpider() = default;

TWindow* TFindChildSpider::Find(TWindow* root, const TPoint& point) {
  if (root == nullptr) return nullptr;
  TFindChildSpider spider(root, point);
  root->ApplySpider(spider, false);
  return spider.GetResult();
}

bool TFindChildSpider::Process(TWindow* window) {
  const uint32_t shown = kWindowEnabled | kWindowVisible;
  if ((window->GetFlags() & shown) != shown) return true;
  if (!window->GetRect().Contains(mPoint)) return true;
  // mPoint is in this window's parent's coordinates, which is what the nested walk's constructor
  // expects.
  TWindow* deeper = Find(window, mPoint);
  mResult = deeper != nullptr ? deeper : window;
  return false;
}

}  // namespace TL50
