// The HUD windows' fixture: the widget fixture with the game's registry of
// window-bound script globals, the HUD window types registered in the
// window script, and the commands the windows hand to the script read back.
#pragma once

#include <string>

#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "game/app/window_script_globals.h"
#include "tests/core/window/widget_test_support.h"

namespace TL50 {

// "x,y wxh" of a window's rectangle in its parent.
inline std::string Box(const TWindow* window) {
  const TRect r = window->GetRect();
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.GetWidth()) + "x" +
         std::to_string(r.GetHeight());
}

class HudFixture : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    TWindowScriptGlobals::CreateInstance();
    Run("gMessageQueue = {}; gCommandQueue = {}");
  }
  void TearDown() override {
    WidgetFixture::TearDown();
    TWindowScriptGlobals::DestroyInstance();
    TFontCache::ReleaseAll();
    THvMiniVecDraw::DestroyInstance();
  }

  // The names of the kCommandOnly messages handed to the script since the
  // last call, each followed by "=" and what its command returned, with
  // spaces between; both queues are emptied.
  std::string TakeCommands() {
    Run("local out = {} "
        "for i, m in ipairs(gMessageQueue) do "
        "  if m.type == kCommandOnly then "
        "    local c = gCommandQueue[i] "
        "    out[#out + 1] = m.name .. '=' .. tostring(c and c()) "
        "  end "
        "end "
        "result = table.concat(out, ' '); gMessageQueue = {}; gCommandQueue = {}");
    return Global("result");
  }
};

}  // namespace TL50
