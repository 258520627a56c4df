// The loading screen's bar (window type "Loading"): a red bar that grows
// with the progress of the window script's asset loaders and, once they are
// done, queues a command that closes the window holding it.
//
// Style key: "loadingbar", a table { x, y, w, h } in layout coordinates
// against the parent (kCenter and kMax work as for windows); without it the
// bar is an empty rectangle at (0, 0) and only its one-pixel start shows.
//
// Opened while the loaders are already past 0.75, it hides its parent,
// queues the close and refuses to open, so an almost finished load does not
// flash a loading screen.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/rect.h"
#include "core/window/window.h"

namespace TL50 {

class TLoading : public TWindow {
 public:
  TLoading();

  // The creator of the "Loading" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TLoading"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TLoading() override;

  bool OnOpen() override;
  // Starts the 10 ms redraw, places the bar and shows the game's cursor.
  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnAnimate() override;

  // The loaders' progress, 0 to 1; at exactly 1 the close is queued.
  float GetProgress();
  // Queues the window script's command that closes the holding window;
  // only the first call acts.
  void Close();

  const TRect& GetBar() const { return mBar; }
  bool IsClosed() const { return mClosed; }

 private:
  TRect mBar;
  bool mClosed = false;
};

}  // namespace TL50
