// A window's watch on the windows below it: a window that keeps pointers to
// descendants (which a script can destroy by name with "DestroyWindow")
// hears of each window the window manager deletes and clears the pointers
// to it, so it never reaches a freed window.
//
// Main thread only.
#pragma once

#include <functional>

#include "core/window/window_manager.h"

namespace TL50 {

class TWindow;

class TWindowDeletionWatch : public TWindowDeletionListener {
 public:
  // Listens to the window manager of the time (without one it hears
  // nothing) until it is destroyed.
  explicit TWindowDeletionWatch(std::function<void(TWindow*)> onDeleted);
  ~TWindowDeletionWatch() override;
  TWindowDeletionWatch(const TWindowDeletionWatch&) = delete;
  TWindowDeletionWatch& operator=(const TWindowDeletionWatch&) = delete;

  void OnWindowDeleted(TWindow* window) override { mOnDeleted(window); }

  // Clears the pointer when it points to the deleted window.
  template <class T>
  static void Forget(T*& pointer, const TWindow* deleted) {
    if (pointer != nullptr && static_cast<const TWindow*>(pointer) == deleted) pointer = nullptr;
  }

 private:
  TWindowManager* mManager;
  std::function<void(TWindow*)> mOnDeleted;
};

}  // namespace TL50
