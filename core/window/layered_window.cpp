/*
 * Keeps per-layer lists of child pointers alongside the base's children list. AddChild and
 * RemoveChild keep those lists in step. SetLayer hides every direct child with a TWindowClearFlags
 * pass, then makes one layer's windows visible and asks for a redraw.
 */
#include "core/window/layered_window.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/window/window_manager.h"

namespace TL50 {

TLayeredWindow::TLayeredWindow(uint32_t layerCount) : mLayers(layerCount) {}

const void* TLayeredWindow::GetClassId() { return reinterpret_cast<const void*>(&TLayeredWindow::GetClassId); }

bool TLayeredWindow::AddChild(TWindow* child, bool open) {
  if (!TWindow::AddChild(child, open)) return false;
  if (mCurrentLayer == -1) {
    // Each child goes in at the front, so the newest child comes first in every list.
    for (std::vector<TWindow*>& layer : mLayers) layer.insert(layer.begin(), child);
  } else if (size_t(mCurrentLayer) < mLayers.size()) {
    std::vector<TWindow*>& layer = mLayers[size_t(mCurrentLayer)];
    layer.insert(layer.begin(), child);
  }
  return true;
}

void TLayeredWindow::RemoveChild(TWindow* child) {
  TWindow::RemoveChild(child);
  for (std::vector<TWindow*>& layer : mLayers) layer.erase(std::remove(layer.begin(), layer.end(), child), layer.end());
}

void TLayeredWindow::SetLayer(int32_t index) {
  if (index == mCurrentLayer) return;
  if (index < -1 || index >= int32_t(mLayers.size())) {
    WriteLogLine(TString::Format("TLayeredWindow[%s]::SetLayer: no layer %d of %u; the layer stays %d",
                                 GetName().CStr(), index, unsigned(mLayers.size()), mCurrentLayer));
    return;
  }
  mCurrentLayer = index;
  // The clear is not recursive: only direct children lose kWindowVisible, and their own children
  // keep their flags.
  TWindowClearFlags hide(~uint32_t(kWindowVisible), false);
  ApplySpider(hide, false);
  // Layer -1 shows layer 0's windows. mCurrentLayer still records -1, so children added afterwards
  // join every layer.
  const size_t shown = index == -1 ? 0 : size_t(index);
  if (shown < mLayers.size()) {
    // A copy: showing a window may run handlers that change the layers.
    const std::vector<TWindow*> windows = mLayers[shown];
    for (TWindow* window : windows) window->SetFlags(window->GetFlags() | kWindowVisible);
  }
  InvalidateWindows();
}

bool TWindowClearFlags::Process(TWindow* window) {
  window->SetFlags(window->GetFlags() & mMask);
  if (mRecursive) window->ApplySpider(*this, false);
  return true;
}

}  // namespace TL50
