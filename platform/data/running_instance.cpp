#include "platform/data/running_instance.h"

#include <X11/Xlib.h>

namespace TL50 {

namespace {

// Xlib ends the process on a protocol error unless a handler takes it.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool BringWindowToFront(uint64_t windowId) {
  if (windowId == 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  auto previous = XSetErrorHandler(IgnoreXError);
  const Window window = Window(windowId);
  XWindowAttributes attributes;
  const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
  if (exists) {
    // The standard request to a window manager: activate this window (from an
    // application), which also brings it back when minimized.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XMapRaised(display, window);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return exists;
}

}  // namespace TL50
