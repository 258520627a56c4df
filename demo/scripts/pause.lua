-- The pause screen, opened when the game loses the focus while it runs:
-- "Resume" (or Escape, or Enter) closes it.
ReadFile("scripts/game_widgets.lua")

MakeDialog{
  name = "pausemenu",
  Text{ name = "title", x = kCenter, y = 300, w = 400, h = 50, font = kGameFont, label = "PAUSE_TITLE" },
  GameButton{ name = "resume", x = kCenter, y = 380, label = "PAUSE_RESUME", close = true, default = true,
              cancel = true },
}
