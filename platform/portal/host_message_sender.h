// How the games-portal bridge reaches the host's window: one window message
// (number, wParam, lParam) at a time. The engine's sender posts each as an X
// ClientMessage of the type kWindowMessageAtom (x11_window.h) to the window
// named by "-wnd="; tests put a recording one in its place.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace TL50 {

class THostMessageSender {
 public:
  virtual ~THostMessageSender() = default;
  // False when the message could not be posted.
  virtual bool Send(uintptr_t window, uint32_t message, uint32_t wParam, uint32_t lParam) = 0;
};

// The X sender: its own connection to the display, opened on first use.
std::unique_ptr<THostMessageSender> CreateX11HostMessageSender();

}  // namespace TL50
