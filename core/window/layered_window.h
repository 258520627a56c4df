// The layered window: a window whose children are grouped into numbered
// layers of which one is shown at a time (a button's state pictures). A
// child may be in several layers; the layers do not own their windows (the
// children list does).
//
// Children added while the current layer is -1 join every layer and so are
// always shown; children in no layer stay hidden after the first SetLayer.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/window/window.h"
#include "core/window/window_spider.h"

namespace TL50 {

class TLayeredWindow : public TWindow {
 public:
  // Current layer 0, every layer empty.
  explicit TLayeredWindow(uint32_t layerCount);

  // No window type of its own: the id is the address of this function.
  static const void* GetClassId();
  const char* GetClassName() const override { return "TLayeredWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // The base's AddChild; then the child joins the current layer (the front
  // of its list), or every layer while the current layer is -1.
  bool AddChild(TWindow* child, bool open) override;
  // The base's RemoveChild; then the child leaves every layer.
  void RemoveChild(TWindow* child) override;

  // Shows the windows of the layer (of layer 0 for -1) and hides every
  // other child. An index outside -1 to count - 1 is logged and ignored.
  void SetLayer(int32_t index);
  int32_t GetLayer() const { return mCurrentLayer; }
  uint32_t GetLayerCount() const { return uint32_t(mLayers.size()); }
  // Front first.
  const std::vector<TWindow*>& GetLayerWindows(uint32_t index) const { return mLayers[index]; }

 private:
  int32_t mCurrentLayer = 0;
  std::vector<std::vector<TWindow*>> mLayers;
};

// ANDs each child's flags with the mask (through SetFlags), and with
// recursive the flags of the child's children too.
class TWindowClearFlags : public TWindowSpider {
 public:
  TWindowClearFlags(uint32_t mask, bool recursive) : mMask(mask), mRecursive(recursive) {}
  bool Process(TWindow* window) override;

 private:
  uint32_t mMask;
  bool mRecursive;
};

}  // namespace TL50
