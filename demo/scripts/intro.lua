-- The intro cinematic: two pages of painted cells that build up one click
-- at a time, each with its caption and voice line, the story music under
-- them and a page turn between the pages. "Previous" steps back; after the
-- last cell the dialog closes by itself. "Skip" (or Escape) closes it at
-- once. Open it with DoModal.
ReadFile("scripts/hud_widgets.lua")

local folder = "cinematics/intro/"
local function Cell(name, x, y)
  return Bitmap{ name = name, x = x, y = y, image = folder .. name }
end

MakeDialog{
  name = "intro",
  CinematicWindow{
    name = "CinematicWindow", cinematicName = "intro", x = 0, y = 0, w = 1024, h = 768,
    Bitmap{ name = "background", x = 0, y = 0, image = folder .. "background" },
    -- Page 1: three cells side by side, the first two fading as the page goes on.
    Cell("intro_p01_c01", 42, 50), Cell("intro_p01_c01_out", 42, 50),
    Cell("intro_p01_c02", 362, 50), Cell("intro_p01_c02_out", 362, 50),
    Cell("intro_p01_c03", 682, 50),
    -- Page 2: two wide cells.
    Cell("intro_p02_c01", 42, 50), Cell("intro_p02_c01_out", 42, 50),
    Cell("intro_p02_c02", 522, 50),
    Text{ name = "CinematicText", x = 112, y = 500, w = 800, h = 110,
          font = { "fonts/century", 26, Color(245, 230, 195) }, flags = kHAlignCenter + kVAlignCenter, label = "#" },
    Text{ name = "continue", x = 312, y = 640, w = 400, h = 30, font = { "fonts/century", 18, Color(190, 170, 140) },
          flags = kHAlignCenter, label = "CINEMATIC_CONTINUE" },
    HudQuillButton{ name = "prev_frame", x = 40, y = 690, command = function() PrevFrame() end },
    Text{ name = "prev_text", x = 170, y = 690, w = 200, h = 40, font = { "fonts/century", 20, Color(245, 230, 195) },
          flags = kVAlignCenter, label = "CINEMATIC_PREVIOUS" },
    Sound{ name = "story_music", filename = "audio/music/story", tag = "intro_p01_c01", soundtype = "music",
           stopped = true, fadeintime = 800, fadeouttime = 800 },
    Sound{ name = "page_turn", filename = "audio/sfx/page_turn", tag = "intro_p02_c01", loopuntilexit = false,
           stopped = true, fadeintime = 0 },
    Sound{ name = "story_music_2", filename = "audio/music/story", tag = "intro_p02_c01", soundtype = "music",
           stopped = true, fadeintime = 800, fadeouttime = 800 },
  },
  -- Over the cinematic, so that its click skips instead of moving a cell on.
  Text{ name = "skip_text", x = 654, y = 690, w = 200, h = 40, font = { "fonts/century", 20, Color(245, 230, 195) },
        flags = kHAlignRight + kVAlignCenter, label = "CINEMATIC_SKIP" },
  HudQuillButton{ name = "skip", x = 864, y = 690, close = true, cancel = true },
}
