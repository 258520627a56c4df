// The walks of the room window over the window tree: every window of one
// class among a window's descendants (depth first, each window before its
// children, front to back), and the first room window among a window's
// direct children.
//
// Main thread only.
#pragma once

#include <vector>

#include "core/window/window.h"
#include "core/window/window_spider.h"

namespace TL50 {

class TDropZone;
class TGameWindow;
class TInteractiveObject;
class TNavZone;
class TQuillSound;
class TScalingButton;
class TTutorialWindow;

// Collects every descendant of class T in walk order.
template <class T>
class TFindWindowsSpider : public TWindowSpider {
 public:
  bool Process(TWindow* window) override {
    if (T* found = WindowCast<T>(window)) windows.push_back(found);
    if (window->HasChildren()) window->ApplySpider(*this, false);
    return true;
  }
  // The walk over the root's descendants (the root itself is not tested).
  static std::vector<T*> Under(TWindow* root) {
    TFindWindowsSpider<T> spider;
    if (root != nullptr) root->ApplySpider(spider, false);
    return std::move(spider.windows);
  }

  std::vector<T*> windows;
};

using TFindScalingButtonSpider = TFindWindowsSpider<TScalingButton>;
using TFindTutorialWindowSpider = TFindWindowsSpider<TTutorialWindow>;
using TFindQuillSoundSpider = TFindWindowsSpider<TQuillSound>;
using TFindNavZoneWindowSpider = TFindWindowsSpider<TNavZone>;
using TFindInteractiveObjectsSpider = TFindWindowsSpider<TInteractiveObject>;
using TFindDropZoneSpider = TFindWindowsSpider<TDropZone>;

// The first room window among the direct children.
class TFindGameWindowSpider : public TWindowSpider {
 public:
  bool Process(TWindow* window) override;
  TGameWindow* result = nullptr;
};

}  // namespace TL50
