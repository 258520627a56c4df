-- More Games: the cross-sell screen. The games come from "xsell/xsell.xml"
-- (SetupXSell fills the descriptions and hides the slots without a game);
-- a game's logo, or the link in its description, opens its page in the
-- browser, "Our site" the studio's. Each button and logo is placed by its
-- centre: SetupXSell moves it back by half its size. "Back" (or Escape)
-- closes the screen.
ReadFile("scripts/game_widgets.lua")

local titleFont = { "__DEFAULT", 26, Color(255, 230, 120) }
local noteFont = { "__DEFAULT", 18, Color(220, 220, 220) }
local entryFont = { "__DEFAULT", 17, Color(255, 255, 255) }

local function Link(index)
  return function() LaunchGameLink(index) end
end

-- Slot k: two columns of four; the logo button left, the description beside
-- it. Slots 4 to 8 wait for games the description may add.
local entries = {}
for k = 1, 8 do
  local column, row = math.floor((k - 1) / 4), (k - 1) % 4
  local x, y = 40 + column * 480, 160 + row * 112
  local logo = "xsell/game" .. (((k - 1) % 3) + 1)
  table.insert(entries, Button{ name = "xsellbutton" .. k, x = x + 80, y = y + 48, w = 160, h = 96,
                                graphics = { logo .. "_normal", logo .. "_pressed", logo .. "_rollover" },
                                sound = "audio/sfx/click", command = Link(k) })
  table.insert(entries, Text{ name = "descrip" .. k, x = x + 176, y = y, w = 280, h = 96, font = entryFont,
                              flags = kVAlignCenter, label = "#" })
end

local window = {
  name = "xsellwindow", x = 0, y = 0, w = 1024, h = 768, autoexpand = true,
  Text{ name = "centertext1", x = kCenter, y = 40, w = 900, h = 40, font = titleFont, flags = kHAlignCenter,
        label = "#" },
  Text{ name = "centertext2", x = kCenter, y = 90, w = 900, h = 30, font = noteFont, flags = kHAlignCenter,
        label = "#" },
  Bitmap{ name = "sitelogo", x = 160, y = 640, image = "xsell/sitelogo" },
  Bitmap{ name = "halvornlogo", x = 512, y = 640, image = "xsell/makerlogo" },
  GameButton{ name = "gamesite", x = 160, y = 708, label = "XSELL_SITE", command = Link(0) },
}
for _, entry in ipairs(entries) do
  table.insert(window, entry)
end

MakeDialog{
  name = "xsell",
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  XSellWindow(window),
  GameButton{ name = "back", x = 860, y = 690, label = "XSELL_BACK", close = true, default = true, cancel = true },
}
SetupXSell()
