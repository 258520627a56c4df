-- The pause screen, opened by Escape or the menu button in a room, and when
-- the game loses the focus while it runs: "Resume" (or Escape, or Enter)
-- closes it and the room goes on; "Main menu" leaves the game for the main
-- menu. The room stands still while it is open.
ReadFile("scripts/game_widgets.lua")

PauseWindowAnimation(true)
MakeDialog{
  name = "pausemenu",
  -- Dims the room standing still below.
  Bitmap{ name = "shade", x = 0, y = 0, image = "ui/widgets/shade", scale = 16, alpha = true },
  Text{ name = "title", x = kCenter, y = 300, w = 400, h = 50, font = kGameFont, label = "PAUSE_TITLE" },
  GameButton{ name = "resume", x = kCenter, y = 380, label = "PAUSE_RESUME", close = true, default = true,
              cancel = true, command = function() PauseWindowAnimation(false) end },
  GameButton{ name = "mainmenu", x = kCenter, y = 440, label = "PAUSE_MAINMENU",
              command = function() QuitToMainMenu() end },
}
