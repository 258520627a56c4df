#include "platform/main/host_window.h"

#include <X11/Xlib.h>

namespace TL50 {

namespace {

// Xlib ends the process on a protocol error unless a handler takes it.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool IsHostWindow(uintptr_t handle) {
  if (handle == 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  auto previous = XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes;
  const bool exists = XGetWindowAttributes(display, Window(handle), &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return exists;
}

}  // namespace TL50
