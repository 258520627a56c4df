-- The high scores: the best scores of this computer's players, ten rows of
-- the local table (the demo keeps local tables only: "hiscorelocal" is on in
-- settings.xml), until Back (or Escape) closes the screen.
ReadFile("scripts/game_widgets.lua")

local kTitleFont = { "fonts/lithos.mvec", 36, Color(255, 200, 90) }
local kRowFont = { "__DEFAULT", 22, Color(240, 240, 240) }
local kRankFont = { "__DEFAULT", 22, Color(255, 200, 90) }

-- The table lies in the left panel, which the screen moves 130 pixels right
-- when only local tables show: it then stands in the middle.
local panel = { name = "leftpanel", x = 102, y = 150, w = 560, h = 420 }
for i = 1, 10 do
  local y = 20 + 40 * (i - 1)
  panel[#panel + 1] = Text{ name = tostring(i), x = 10, y = y, w = 60, h = 36, font = kRankFont,
                            flags = kHAlignRight + kVAlignCenter, label = "" }
  panel[#panel + 1] = Text{ name = "name" .. i, x = 90, y = y, w = 300, h = 36, font = kRowFont,
                            flags = kVAlignCenter, label = "" }
  panel[#panel + 1] = Text{ name = "score" .. i, x = 400, y = y, w = 140, h = 36, font = kRowFont,
                            flags = kHAlignRight + kVAlignCenter, label = "" }
end

-- Local tables have no buttons that come and go (the screen calls this
-- while it is made, so it comes first).
function UpdateButtons()
end

MakeDialog{
  name = "hiscores",
  -- Covers the screen the high scores were opened from.
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  HiscoreWindow{
    name = "hiscorewindow", x = 0, y = 0, w = 1024, h = 768,
    Text{ name = "topplayers", x = kCenter, y = 50, w = 600, h = 50, font = kTitleFont, flags = kHAlignCenter,
          label = "HISCORES_TOPPLAYERS" },
    Text{ name = "local", x = kCenter, y = 50, w = 600, h = 50, font = kTitleFont, flags = kHAlignCenter,
          label = "HISCORES_LOCAL" },
    Text{ name = "gamemode", x = kCenter, y = 105, w = 600, h = 30, font = kGameFont, flags = kHAlignCenter,
          label = "#" },
    Text{ name = "info", x = kCenter, y = 600, w = 700, h = 30, font = kGameFont, flags = kHAlignCenter,
          label = "HISCORES_INFO" },
    Window(panel),
  },
  GameButton{ name = "back", x = kCenter, y = 660, label = "HISCORES_BACK", close = true, default = true,
              cancel = true },
}
