// The flag word of a window (TWindow::GetFlags). The low byte of the
// window's serial number rides in the top byte.
#pragma once

#include <cstdint>

namespace TL50 {

enum TWindowFlags : uint32_t {
  kWindowModal = 0x1,              // a modal window: a root with its own tasks, clock and focus
  kWindowTakesFocus = 0x2,         // a press on it or below it gives it the focus
  kWindowBeginGroup = 0x8,         // begins a radio group among its siblings
  kWindowEnabled = 0x100,          // receives pointer input; may take the focus
  kWindowVisible = 0x200,          // drawn and hit
  kWindowOpaque = 0x1000,          // its content covers whatever lies behind it
  kWindowInitPending = 0x2000,     // Init not run yet
  kWindowPostInitPending = 0x4000, // PostChildrenInit not run yet
  kWindowSendToParent = 0x10000,   // a button's press goes to the top modal window's parent
  kWindowClosesDialog = 0x20000,   // a button closes its modal window
  kWindowDefaultButton = 0x40000,  // pressed by Enter
  kWindowCancelButton = 0x80000,   // pressed by Escape
};

// SetFlags keeps these bits as they are (the classes set them in their
// constructors) and takes the others from the new word.
constexpr uint32_t kWindowFixedFlags = 0xFF0000F7u;
constexpr uint32_t kWindowChangeableFlags = 0x00FFFF08u;

// A new window: enabled and visible.
constexpr uint32_t kWindowInitialFlags = kWindowEnabled | kWindowVisible;

}  // namespace TL50
