-- The credits: "credits.txt" rolls up in a loop over the window until Back
-- (or Escape) closes the screen.
ReadFile("scripts/game_widgets.lua")

MakeDialog{
  name = "creditswindow",
  -- Covers the screen the credits were opened from.
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  CreditsWindow{ name = "roll", x = 0, y = 0, w = 1024, h = 620, file = "credits.txt", time = 30000,
                 intropause = 1000, columngap = 40, columnwidth = 360, font = "fonts/century", fontsize = 22,
                 fontcolor = Color(230, 230, 230), headercolor = Color(255, 200, 90) },
  GameButton{ name = "back", x = kCenter, y = 660, label = "CREDITS_BACK", close = true, default = true,
              cancel = true },
}
