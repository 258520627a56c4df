-- The game's main loop, run in the window script at start-up: it shows the
-- screens one after another. A screen names the next one in gNextScreen
-- before it closes; when none is named the game ends.
return function()
  local screen = "scripts/start_screen.lua"
  while screen ~= nil do
    gNextScreen = nil
    DoMainWindow(screen)
    screen = gNextScreen
  end
  PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end
