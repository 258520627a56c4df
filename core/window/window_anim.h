// The periodic task of one window: calls the window's OnAnimate on the
// schedule TWindow::StartAnim gave it, for as long as OnAnimate answers true.
//
// The task lives on the task list of the window's modal window and runs on
// that window's clock, so window animations pause with their modal window
// and are stepped by its task run. Window and task part ways when either
// goes first: a task whose window was deleted does nothing more, and a task
// deleted first clears the window's pointer to it.
#pragma once

#include "core/task/task.h"

namespace TL50 {

class TWindow;

class TWindowAnim : public TAnimTask {
 public:
  explicit TWindowAnim(TWindow* window) : mWindow(window) {}
  ~TWindowAnim() override;

  // The window's OnAnimate; false once the task is detached.
  bool Animate() override;

  TWindow* GetWindow() const { return mWindow; }

 private:
  friend class TWindow;
  TWindow* mWindow;  // not owned; null once detached
};

}  // namespace TL50
