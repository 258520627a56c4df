-- The test game's main loop, run in the window script at start-up: one screen
-- with one widget of each kind, whose "Confirm..." button asks for a
-- confirmation.
return function()
  DoMainWindow("scripts/demo_screen.lua")
end
