/*
 * Reaches the X11 display and window behind the shell's SDL window. Through them it reads client
 * messages sent to that window, reports the window's id, logs X errors without stopping the
 * program, and asks the keymap what the right Alt key does. The window queries give false or 0
 * when the window is null or SDL is not running on X11.
 */
#include "platform/shell/x11_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>

#include "core/base/log_once.h"
#include "core/base/tstring.h"

namespace TL50 {

namespace {

Display* X11Display(SDL_Window* window, Window* id) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (id != nullptr) *id = info.info.x11.window;
  return info.info.x11.display;
}

// The message type's atom on the display (one display per process).
Atom WindowMessageAtom(Display* display) {
  static Display* known = nullptr;
  static Atom atom = None;
  // The atom is cached per display pointer and interned again only when a different display is
  // passed.
  if (display != known) {
    atom = XInternAtom(display, kWindowMessageAtom, False);
    known = display;
  }
  return atom;
}

// Logs the first error of each kind; the failed call goes on.
int LogXError(Display* display, XErrorEvent* error) {
  // Both texts come from Xlib's own tables: nothing is asked of the server
  // inside the handler.
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  char number[16];
  std::snprintf(number, sizeof number, "%d", int(error->request_code));
  char request[80] = "";
  XGetErrorDatabaseText(display, "XRequest", number, "an extension's request", request, sizeof request);
  WriteLogLineOnce(TString::Format("X error %d %d.%d", int(error->error_code), int(error->request_code),
                                   int(error->minor_code)),
                   TString::Format("X error: %s, on request %d.%d (%s) for resource 0x%lx; the game goes on "
                                   "(further errors of this kind are not logged)",
                                   text, int(error->request_code), int(error->minor_code), request,
                                   static_cast<unsigned long>(error->resourceid)));
  // Xlib's default handler exits the program; this one logs and returns so the program goes on.
  return 0;
}

}  // namespace

void InstallX11ErrorLog() { XSetErrorHandler(LogXError); }

bool ReadHostWindowMessage(const SDL_Event& event, SDL_Window* window, uintptr_t* wParam, intptr_t* lParam) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return false;
  const SDL_SysWMmsg& message = *event.syswm.msg;
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = message.msg.x11.event;
  // Accepts only 32-bit-format client messages sent to this window with the shell's message atom.
  if (x.type != ClientMessage || x.xclient.format != 32) return false;
  Window own = 0;
  if (X11Display(window, &own) == nullptr || x.xclient.window != own) return false;
  if (x.xclient.message_type != WindowMessageAtom(x.xclient.display)) return false;
  // The first word must equal WM_USER's id; words 1 and 2 become wParam and lParam, cut to 32
  // bits.
  if (uint32_t(x.xclient.data.l[0]) != 0x400u) return false;
  *wParam = uintptr_t(uint32_t(x.xclient.data.l[1]));
  *lParam = intptr_t(uint32_t(x.xclient.data.l[2]));
  return true;
}

uint64_t X11WindowId(SDL_Window* window) {
  Window id = 0;
  return X11Display(window, &id) != nullptr ? uint64_t(id) : 0;
}

bool RightAltIsLevel3Shift(SDL_Window* window) {
  Display* display = X11Display(window, nullptr);
  if (display == nullptr) return false;
  // The map is fetched with no components and the key names separately; freeing the keyboard at
  // the end releases both.
  XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (keyboard == nullptr) return false;
  bool level3 = false;
  // The key is found by its name in the keymap ("RALT"), whatever its
  // keycode, and read in the group now active.
  if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
      keyboard->names->keys != nullptr) {
    XkbStateRec state;
    // If the state cannot be read, group 0 is used.
    const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
      if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) != 0) continue;
      const KeySym symbol = XkbKeycodeToKeysym(display, KeyCode(code), group, 0);
      // The first key named RALT decides: true when its first level in that group is
      // ISO_Level3_Shift or Mode_switch.
      level3 = symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch;
      break;
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return level3;
}

}  // namespace TL50
