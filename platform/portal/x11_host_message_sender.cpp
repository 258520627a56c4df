// Window messages to the host as X ClientMessages: format 32, the longs
// being the message number, wParam and lParam.
#include <X11/Xlib.h>

#include "core/base/debug_log.h"
#include "core/base/log_once.h"
#include "platform/portal/host_message_sender.h"
#include "platform/shell/x11_window.h"

namespace TL50 {

namespace {

// Set while a send waits for the display's answer: the errors of that send.
int gSendErrors = 0;

int CountXError(Display*, XErrorEvent*) {
  ++gSendErrors;
  return 0;
}

class TX11HostMessageSender : public THostMessageSender {
 public:
  ~TX11HostMessageSender() override {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
  }

  bool Send(uintptr_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override {
    if (window == 0) {
      WriteLogLineOnce("portal:nohostwindow", "Portal bridge: no host window (\"-wnd=\"); commands are not sent");
      return false;
    }
    if (mDisplay == nullptr) {
      mDisplay = XOpenDisplay(nullptr);
      if (mDisplay == nullptr) {
        WriteLogLineOnce("portal:nodisplay", "Portal bridge: no X display; commands are not sent");
        return false;
      }
      mType = XInternAtom(mDisplay, kWindowMessageAtom, False);
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = mDisplay;
    event.xclient.window = Window(window);
    event.xclient.message_type = mType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(message);
    event.xclient.data.l[1] = long(wParam);
    event.xclient.data.l[2] = long(lParam);
    // Xlib ends the process on a protocol error (a host window gone) unless
    // a handler takes it.
    gSendErrors = 0;
    auto previous = XSetErrorHandler(CountXError);
    const Status sent = XSendEvent(mDisplay, Window(window), False, NoEventMask, &event);
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    if (sent == 0 || gSendErrors != 0) {
      WriteLogLineOnce("portal:sendfailed",
                       TString::Format("Portal bridge: cannot post to the host window %lx", (unsigned long)window));
      return false;
    }
    return true;
  }

 private:
  Display* mDisplay = nullptr;
  Atom mType = None;
};

}  // namespace

std::unique_ptr<THostMessageSender> CreateX11HostMessageSender() {
  return std::make_unique<TX11HostMessageSender>();
}

}  // namespace TL50
