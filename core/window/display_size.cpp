/*
 * Asks the window manager's host for the display size, zeroing both outputs first so that a
 * missing manager or host yields (0, 0).
 */
#include "core/window/display_size.h"

#include "core/window/window_host.h"
#include "core/window/window_manager.h"

namespace TL50 {

void GetDisplaySize(int32_t& width, int32_t& height) {
  width = height = 0;
  TWindowManager* manager = GetWindowManager();
  if (manager != nullptr && manager->GetHost() != nullptr) manager->GetHost()->GetDisplaySize(width, height);
}

}  // namespace TL50
