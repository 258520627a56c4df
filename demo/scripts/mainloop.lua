-- The game's main loop, run in the window script at start-up: a new player
-- when there is none, then the main menu, shown again whenever it closes
-- (Play closes it for the game, which comes back to it), until its Quit.
return function()
  ReadFile("scripts/screens.lua")
  ReportSessionStart()
  if GetNumUsers() == 0 then
    OpenScreen("newplayer")
  end
  local hasMenu = ScreenExists("mainmenu")
  while hasMenu do
    local choice = OpenScreen("mainmenu")
    if choice == "quit" then
      break
    elseif choice == "play" then
      RunScreenScript("play")
    end
  end
  PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end
