// The walk that finds the window really under a point: the deepest enabled,
// visible window whose rectangle holds the point, trying the children of
// each level from the front (topmost) to the back.
//
// Main thread only.
#pragma once

#include "core/base/rect.h"
#include "core/window/window_spider.h"

namespace TL50 {

class TWindow;

class TFindChildSpider : public TWindowSpider {
 public:
  // The point is in the root's parent's coordinates.
  TFindChildSpider(TWindow* root, const TPoint& point);
  ~TFindChildSpider() override;
  bool Process(TWindow* window) override;

  // Null when no child of the root holds the point.
  TWindow* GetResult() const { return mResult; }

  // Runs the walk over the root's children.
  static TWindow* Find(TWindow* root, const TPoint& point);

 private:
  TWindow* mRoot;
  TPoint mPoint;  // in the root's client coordinates
  TWindow* mResult = nullptr;
};

}  // namespace TL50
