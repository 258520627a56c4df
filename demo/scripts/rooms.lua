-- The demo's rooms: each room's table (its background, whether it is a
-- hidden-object room, its callbacks and its navigation zones), the HUD over
-- every room, and the walk from room to room. A room leaves through
-- SwitchToRoom, which closes its dialog; PlayRooms then opens the next one,
-- so rooms never nest.
ReadFile("scripts/game_widgets.lua")
ReadFile("scripts/hud_widgets.lua")

kRooms = {
  hall = {
    background = "locations/hall/static/background",
    onfirstentrance = function()
      AddGameplayObjective("hall", "OBJ_HALL_STUDY")
      ShowMapButton(true)
      EnableMapButton(true)
    end,
    onentrance = function()
      AttachTextToImage("portrait", "Ada Vale", 0, 101, 1 + 4,
                        { fontname = "fonts/century", fontsize = 14, color = FColor(0.25, 0.15, 0.05) })
      FadeInNavArrows(600, 1200, 800)
    end,
    zones = function()
      return { NavZone{ name = "door_study", x = 830, y = 330, target = "study", cursor = "door",
                        image = "locations/hall/static/arrow_study" } }
    end,
  },
  study = {
    background = "locations/study/static/background",
    hog = true,
    onfirstentrance = function()
      SetNodeObjectiveComplete("hall", "OBJ_HALL_STUDY", true)
      AddGameplayObjective("study", "OBJ_STUDY_SEARCH")
    end,
    onentrance = function() FadeInNavArrows(600, 1200, 800) end,
    zones = function()
      return { NavZone{ name = "door_hall", x = 30, y = 580, target = "hall", cursor = "door",
                        image = "locations/study/static/arrow_hall" } }
    end,
  },
}

-- The chapter map over the room; a room chosen there is the next one.
function OpenMapFromRoom()
  local chosen = DoModal("scripts/map.lua")
  if kRooms[chosen] ~= nil then NavigateToRoom(chosen, false) end
end

-- The HUD along the bottom of a room, added to the room window's table t:
-- the bar, the menu and map buttons, the hint charge and its button (the
-- hint shows the ways out), and the message dialog.
function AddRoomHud(t)
  local hud = "ui/hud/"
  local charge = {}
  for step = 1, 9 do charge[step] = hud .. "hint_charge" .. step end
  local function Quill(name, x, tooltip, command)
    return HudQuillButton{ name = name, x = x, y = 702, tooltip = tooltip, command = command }
  end
  -- A quill button's windows after its disabled picture show only with that
  -- picture: the captions are the room's own windows over the buttons,
  -- inactive (room.lua) so that clicks reach the buttons beneath.
  local function Caption(name, x, label)
    return Text{ name = name, x = x, y = 702, w = 120, h = 40, font = kGameFont, flags = kPushButtonAlignment,
                 label = label }
  end
  local widgets = {
    Bitmap{ name = "img_heads", x = 0, y = 678, image = hud .. "room_bar" },
    Quill("btn_menu", 20, "ROOM_MENU_TIP", function() DoModal("scripts/pause.lua") end),
    Quill("btn_map", 156, "ROOM_MAP_TIP", function() OpenMapFromRoom() end),
    Quill("btn_hint", 744, "ROOM_HINT_TIP", function() EmptyHintTimer() FadeInNavArrows(300, 1500, 600) end),
    Caption("caption_menu", 20, "ROOM_MENU"),
    Caption("caption_map", 156, "ROOM_MAP"),
    Caption("caption_hint", 744, "ROOM_HINT"),
    Bitmap{ name = "hint_btn_outerglow", x = 868, y = 678, image = hud .. "hint_glow" },
    Bitmap{ name = "hint_empty", x = 884, y = 694, image = hud .. "hint_charge0" },
    HintTimer{ name = "hint_timer", x = 884, y = 694, numimages = 9, graphics = charge },
    Bitmap{ name = "hint_btn_indicator", x = 900, y = 666, image = hud .. "hint_indicator" },
    DialogWindow{ name = "hud_dialogwindow", x = kCenter, y = 560, image = hud .. "dialog_panel", textoffsety = 10,
                  ontimeexpire = function() HideMessageDialog() end },
  }
  for _, widget in ipairs(widgets) do t[#t + 1] = widget end
end

-- Leaves the open room for the named one.
function SwitchToRoom(name)
  gNextRoom = name
  DoPopModal("room")
end

-- Opens the room, then every room the player walks to, until a room closes
-- without a next one (the pause screen's main menu). A room the demo does
-- not have leads back to the map.
function PlayRooms(first)
  local room = first
  while room ~= nil do
    if kRooms[room] == nil then
      _ALERT("PlayRooms: there is no room \"" .. tostring(room) .. "\"; back to the map")
      room = DoModal("scripts/map.lua")
      if kRooms[room] == nil then return end
    end
    gNextRoom = nil
    gRoomName = room
    DoModal("scripts/room.lua")
    room = gNextRoom
  end
end
