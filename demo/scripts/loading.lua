-- The loading screen: loads the asset list "lists/play.lua" in the
-- background behind a bar, and closes once everything is in. Opened with
-- DoModal; a load already past three quarters shows no screen at all.
ReadFile("scripts/game_widgets.lua")

Load("lists/play.lua", "playassets")

local depth = GetWindowDepth()
-- Everything of the screen lies on one full-screen panel: the bar is placed
-- against it, and hides it when loading is nearly done at opening.
MakeDialog{
  name = "loadingscreen",
  Window{ name = "loadingpanel", x = 0, y = 0, w = 1024, h = 768,
    Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
    Text{ name = "title", x = kCenter, y = 540, w = 400, h = 40, font = kGameFont, flags = kHAlignCenter,
          label = "LOADING_TITLE" },
    Loading{ name = "bar", x = 0, y = 0, w = 1024, h = 768, loadingbar = { x = kCenter, y = 600, w = 400, h = 20 } },
  },
}

-- The bar queues the close in the command queue when loading ends; a
-- command turn every frame runs it. Messages that arrive meanwhile wait in
-- the queue for DoModal.
while GetWindowDepth() >= depth do
  local msg = WaitForMessage(16, true)
  if msg ~= nil then table.insert(gMessageQueue, msg) end
end
