-- The game's main loop, run in the window script at start-up: a new player
-- when there is none, then the main menu, shown again whenever it closes
-- (Play closes it for the game, which comes back to it), until its Quit.
-- Without a menu there is no game: the loop ends in an error, which ends
-- the program with an exit code that says so.
return function()
  ReadFile("scripts/screens.lua")
  -- How long a message stays up in the message dialog of a room (and of
  -- the HUD demo), in seconds.
  gDialogTimeOut = 4
  if not ScreenExists("mainmenu") then
    error("the main menu, scripts/mainmenu.lua, cannot be opened")
  end
  ReportSessionStart()
  if GetNumUsers() == 0 then
    OpenScreen("newplayer")
  end
  while true do
    local choice = OpenScreen("mainmenu")
    if choice == "quit" then
      break
    elseif choice == "play" then
      RunScreenScript("play")
    end
  end
  PostMessage(CreateNamedMessage(kQuitNow, "quit"))
end
