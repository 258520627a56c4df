// What the shell asks of the X display underneath SDL: the window's X id and
// the keyboard layout's right Alt key, and the X error handler. Main thread
// only.
#pragma once

#include <cstdint>

struct SDL_Window;
union SDL_Event;

namespace TL50 {

// The X id of an SDL window; 0 when there is none or it is not on X.
uint64_t X11WindowId(SDL_Window* window);

// Whether the current X keyboard layout makes the right Alt key a level-3
// shift (AltGr) rather than Alt. False when the window is not on X.
bool RightAltIsLevel3Shift(SDL_Window* window);

// Makes X errors non-fatal for the rest of the process: each kind (error
// code and request) is logged once, and the call that caused it simply
// failed. Without it Xlib's default handler ends the process, and SDL's X11
// back end, which puts its own handler in front when its video starts,
// passes every error on to that default: so this goes in after SDL's video
// has started, and any X client that can make SDL fail a request (a
// drag-and-drop message naming a window that does not exist) cannot end the
// game. The handler runs on whichever thread made the failing call.
void InstallX11ErrorLog();

// The type of the X ClientMessages that carry window messages between the
// game's window and a portal host's: format 32, the longs being the message
// number, wParam and lParam.
constexpr char kWindowMessageAtom[] = "_TRELLIS_WINDOW_MESSAGE";

// A window-manager event that is such a ClientMessage to the window, with
// the number WM_USER: true with its wParam and lParam.
bool ReadHostWindowMessage(const SDL_Event& event, SDL_Window* window, uintptr_t* wParam, intptr_t* lParam);

}  // namespace TL50
