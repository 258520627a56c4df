-- The demo's main loop, run in the window script at start-up: one screen
-- whose "open" panel asks for a confirmation.
return function()
  DoMainWindow("scripts/demo_screen.lua")
end
