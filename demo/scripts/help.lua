-- The help screen: the game screen's picture with its areas as hot spots.
-- The pointer over an area shows that area's text at the top; over the
-- rest of the picture the title text. "Back" (or Escape) closes it.
ReadFile("scripts/game_widgets.lua")

MakeDialog{
  name = "help",
  HelpWindow{ name = "helpwindow", x = 0, y = 0, image = "help/help_screen",
    HotSpot{ name = "help_list", x = 24, y = 616, w = 320, h = 136 },
    HotSpot{ name = "help_inventory", x = 360, y = 616, w = 464, h = 136 },
    HotSpot{ name = "help_hint", x = 828, y = 640, w = 88, h = 88 },
    HotSpot{ name = "help_map", x = 936, y = 624, w = 72, h = 48 },
    HotSpot{ name = "help_menu", x = 936, y = 696, w = 72, h = 48 },
    HotSpot{ name = "help_objects", x = 600, y = 380, w = 160, h = 140 },
    Text{ name = "helpText", x = 128, y = 28, w = 768, h = 74, font = kGameFont, flags = kHAlignCenter + kVAlignCenter,
          label = "help_title" },
    GameButton{ name = "back", x = 880, y = 540, label = "HELP_BACK", close = true, default = true, cancel = true },
  },
}
