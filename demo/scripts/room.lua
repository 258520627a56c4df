-- The room gRoomName of kRooms (scripts/rooms.lua): its room window, its
-- windows and the HUD. Open it with DoModal; SwitchToRoom closes it.
local room = kRooms[gRoomName]
local window = { name = gRoomName, x = 0, y = 0, w = 1024, h = 768, background = room.background, hog = room.hog,
                 onfirstentrance = room.onfirstentrance, onentrance = room.onentrance, items = room.items }
-- The HUD first: the room's own windows (the hidden-object list among them)
-- lie over its bar.
AddRoomHud(window)
for _, child in ipairs(room.windows()) do window[#window + 1] = child end
MakeDialog{ name = "room", GameWindow(window) }
-- The entrance callbacks came while the dialog was being built: they run
-- now, in the order the room raised them.
local raised = gCommandQueue
gCommandQueue = {}
for _, command in ipairs(raised) do command() end
HideMessageDialog()
SetWindowVisible("hint_btn_outerglow", false)
for _, caption in ipairs({ "caption_menu", "caption_map", "caption_hint" }) do EnableWindow(caption, false) end
-- In a hidden-object room the list stands where the inventory bar would
-- (the room window hides the bar itself).
if room.hog then
  for k = 0, 5 do SetWindowVisible("inv_slot_" .. k, false) end
end
