-- The demo's rooms: each room's table (its background, whether it is a
-- hidden-object room, its callbacks and its windows: navigation zones,
-- interactive objects, drop zones, paths, the hidden-object list and the
-- inventory objects), the HUD over every room, and the walk from room to
-- room. A room leaves through SwitchToRoom, which closes its dialog;
-- PlayRooms then opens the next one, so rooms never nest.
--
-- The slice: in the hall the key (picked up through the hall's hidden list
-- and its "items") opens the door to the study; the vase goes onto the
-- pedestal; the study's ten things found and the lens gained, the lens shows
-- what the painting hides; the clock's dial and pendulum put back, the
-- mended clock is taken, and the slice ends.
ReadFile("scripts/game_widgets.lua")
ReadFile("scripts/hud_widgets.lua")
ReadFile("scripts/room_places.lua")

-- The one ability of the demo: the lens.
kNumAbilities = 1

local hallStatic = "locations/hall/static/"

-- A window of the room table at its place (scripts/room_places.lua).
local function At(room, name, t)
  local place = kPlaces[room][name]
  t.name = t.name or name
  t.x, t.y, t.w, t.h = place.x, place.y, place.w, place.h
  return t
end

-- The door and the way behind it: the way shows once the door is open.
-- Entering the hall makes the rooms of all its ways reachable from the map,
-- the hidden way's too; so while the door is locked the study, not yet
-- visited, is shut again (the room raises the entrance callbacks after
-- that), and the key opens it.
local function DoorStates()
  return {
    State{ name = "door_locked", image = hallStatic .. "door_closed", requireditems = { "key" },
           msgfail = "HALL_DOOR_LOCKED", msgsuccess = "HALL_DOOR_OPENED", enablerollover = true,
           onenter = function()
             SetWindowVisible("door_study", false)
             if not GetPrefBool("study_Visited") then SetPrefBool("study_Accessible", false) end
           end },
    State{ name = "door_opened", image = hallStatic .. "door_open",
           onenter = function()
             SetWindowVisible("door_study", true)
             SetPrefBool("study_Accessible", true)
             SetNodeObjectiveComplete("hall", "OBJ_HALL_DOOR", true)
           end },
  }
end

-- The bird's round over the left of the hall's wall, for ever, along a curve.
local function BirdPath()
  local path = { name = "bird", image = hallStatic .. "bird", layer = 8, continuouspath = true, loop = true }
  for _, node in ipairs({ { 100, 60 }, { 300, 30 }, { 520, 60 }, { 420, 140 }, { 200, 120 } }) do
    path[#path + 1] = AnimPathNode{ x = node[1], y = node[2], length = 1800 }
  end
  return AnimPath(path)
end

kRooms = {
  hall = {
    background = "locations/hall/static/background",
    items = { key = "key_item" },
    onfirstentrance = function()
      ShowMapButton(true)
      EnableMapButton(true)
      ShowInventoryWindow(true)
    end,
    onentrance = function()
      AttachTextToImage("portrait", "Ada Vale", 0, 101, 1 + 4,
                        { fontname = "fonts/century", fontsize = 14, color = FColor(0.25, 0.15, 0.05) })
      SetImageVisible("pedestal_vase", GetPrefBool("hall_vase_placed"))
      AddStateToAssemblyObject("clock", { "dial" }, "clock_dial", false)
      AddStateToAssemblyObject("clock", { "pendulum" }, "clock_pendulum", false)
      AddStateToAssemblyObject("clock", { "dial", "pendulum" }, "clock_whole", true)
      FadeInNavArrows(600, 1200, 800)
    end,
    windows = function()
      return {
        InteractiveObject(At("hall", "door", DoorStates())),
        InteractiveObject(At("hall", "painting", {
          State{ name = "painting_plain", image = hallStatic .. "painting", msglook = "HALL_PAINTING_LOOK",
                 allowedabilities = { "0" }, onusedability = function() NextInteractiveObjectState("painting") end },
          State{ name = "painting_revealed", image = hallStatic .. "painting_secret", msglook = "HALL_PAINTING_SECRET" },
        })),
        DropZone(At("hall", "pedestal_zone", {
          ondroppeditem = function()
            SetPrefBool("hall_vase_placed", true)
            SetImageVisible("pedestal_vase", true)
            ShowMessageDialog("HALL_PEDESTAL")
          end })),
        BirdPath(),
        -- The way to the study, over the door so that it takes the clicks
        -- once the door is open.
        NavZone(At("hall", "door_study", { target = "study", cursor = "door", image = hallStatic .. "arrow_study" })),
        -- The hall's list is hidden: it takes the key to the inventory and
        -- ends the slice when the mended clock is taken.
        ObjectList{ name = "ObjectList", hidden = true, numitems = 0,
                    onobjectcollected = function()
                      if GetLastCollectedObject() == "clock" then
                        SetNodeObjectiveComplete("hall", "OBJ_HALL_CLOCK", true)
                        SetNodeGameplayComplete("hall", true)
                        ShowMessageDialog("SLICE_END")
                      end
                    end,
                    onobjectassembled = function() ShowMessageDialog("HALL_CLOCK_WHOLE") end },
        InventoryObject{ name = "key_item", inventoryname = "key", inventoryimage = "items/key" },
      }
    end,
  },
  study = {
    background = "locations/study/static/background",
    hog = true,
    onfirstentrance = function() SetNodeObjectiveComplete("hall", "OBJ_HALL_STUDY", true) end,
    onentrance = function() FadeInNavArrows(600, 1200, 800) end,
    windows = function()
      local list = At("hud", "objectlist", {
        name = "ObjectList", image = "ui/hud/list_panel", numcols = 3, numrows = 3, offsetx = 10, offsettop = 12,
        font = { "fonts/century", 16 },
        strikeoutimage = "ui/hud/strikeout",
        onobjectcollected = function()
          if GetLastCollectedObject() == "lens" then
            ShowAbilitiesPanel(true)
            AddAbility()
          end
        end,
        -- Raised again by every later visit of the searched study: the
        -- reward and the way back come once.
        onroomcleared = function()
          if GetPrefBool("study_searched") then return end
          SetPrefBool("study_searched", true)
          SetNodeObjectiveComplete("study", "OBJ_STUDY_SEARCH", true)
          SetNodeGameplayComplete("study", true)
          AddItemToInventory("letter_item")
          -- Out as through its door: the study's exit runs and it fades.
          NavigateToRoom("hall", false)
        end })
      return {
        NavZone(At("study", "door_hall", { target = "hall", cursor = "door",
                                           image = "locations/study/static/arrow_hall" })),
        ObjectList(list),
        InventoryObject{ name = "letter_item", inventoryname = "letter", inventoryimage = "items/letter" },
      }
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
    Quill("btn_hint", 744, "ROOM_HINT_TIP", function() GiveHint() end),
    Caption("caption_menu", 20, "ROOM_MENU"),
    Caption("caption_map", 156, "ROOM_MAP"),
    Caption("caption_hint", 744, "ROOM_HINT"),
    Bitmap{ name = "hint_btn_outerglow", x = 868, y = 678, image = hud .. "hint_glow" },
    Bitmap{ name = "hint_empty", x = 884, y = 694, image = hud .. "hint_charge0" },
    -- The hint quill takes clicks while the charge is full, also when it
    -- fills in the room.
    HintTimer{ name = "hint_timer", x = 884, y = 694, numimages = 9, graphics = charge,
               onfilled = function() SetQuillButtonEnabled("btn_hint", true) end,
               onemptied = function() SetQuillButtonEnabled("btn_hint", false) end },
    Bitmap{ name = "hint_btn_indicator", x = 900, y = 666, image = hud .. "hint_indicator" },
    DialogWindow{ name = "hud_dialogwindow", x = kCenter, y = 560, image = hud .. "dialog_panel", textoffsety = 10,
                  ontimeexpire = function() HideMessageDialog() end },
  }
  for _, widget in ipairs(widgets) do t[#t + 1] = widget end
  -- The inventory bar: six slots (hidden in a hidden-object room, where the
  -- list stands in its place).
  local bar = At("hud", "inventory", { name = "Inventory", btnx = 6, btny = 6, btnw = 64, btnh = 64, btnspacex = 72,
                                       numbtns = 6 })
  for k = 0, 5 do
    local slot = kPlaces.hud["inv_btn_" .. k]
    t[#t + 1] = Bitmap{ name = "inv_slot_" .. k, x = slot.x, y = slot.y, image = hud .. "inventory_slot" }
  end
  t[#t + 1] = Inventory(bar)
  -- The abilities panel: the lens, once gained; a click on it takes it up.
  local lens = kPlaces.hud.ability_0
  local panel = At("hud", "abilities", { name = "abilitiesPanel" })
  panel[1] = QuillButton{ name = "ability_0", x = lens.x - panel.x, y = lens.y - panel.y,
                          graphics = { hud .. "ability_lens", hud .. "ability_lens", hud .. "ability_lens",
                                       hud .. "ability_lens" },
                          command = function() UseAbility() end }
  panel[2] = Bitmap{ name = "ability_select_0", x = 0, y = 0, image = hud .. "ability_select" }
  t[#t + 1] = Abilities(panel)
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
