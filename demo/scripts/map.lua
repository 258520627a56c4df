-- The chapter map: the rooms of the chapter in a column of four slots, each
-- with the room's name beside it, with arrows to scroll them, and the
-- selected room's objectives, three rows at a time, each with its check
-- box; a padlock covers a room not visited yet. Enter closes it with the
-- selected room's name, when the room is the chapter's first or one the
-- player has visited or can reach (else a line below says why not); Back
-- (or Escape) closes it with "back"; Story shows the intro cinematic again.
-- Open it with DoModal; the player's progress says which rooms were visited
-- and which objectives are done.
--
-- The selected room always stands in the second slot: its frame is the gold
-- one (shown, like every frame, only while its slot holds a room). The node
-- buttons show no face of their own, so neither the button under a resting
-- pointer nor an empty slot looks selected when the list scrolls.
ReadFile("scripts/game_widgets.lua")
ReadFile("scripts/chapter1.lua")

max_nodes = 4
max_objectives = 3

local static = "map/static/"
local function Face(prefix)
  return { static .. prefix .. "normal", static .. prefix .. "pressed", static .. prefix .. "rollover",
           static .. prefix .. "disabled" }
end
local clear = static .. "node_button_normal"
local nodeFace = { clear, clear, clear, clear }
local labelFont = { "fonts/century", 22, Color(60, 35, 20) }
local nameFont = { "fonts/century", 22, Color(90, 50, 25) }
local shadowFont = { "fonts/century", 22, Color(250, 235, 200, 160) }

local map = { name = "chaptermap", x = 0, y = 0, w = 1024, h = 768 }
local function Add(window) map[#map + 1] = window end

Add(Bitmap{ name = "map_background", x = 0, y = 0, image = static .. "map_background" })
Add(Text{ name = "title", x = 312, y = 24, w = 660, h = 56, font = { "fonts/lithos.mvec", 34, Color(90, 50, 25) },
          flags = kHAlignCenter + kVAlignCenter, label = "MAP_TITLE" })
for k = 1, max_nodes do
  local y = 110 + (k - 1) * 128
  Add(Bitmap{ name = "nodeFrame_" .. k, x = 112, y = y - 8,
              image = static .. (k == 2 and "node_frame_selected" or "node_frame") })
  Add(Bitmap{ name = "chapterNodeGraphic_" .. k, x = 120, y = y })
  Add(Bitmap{ name = "chapterNodeLocked_" .. k, x = 166, y = y + 28, image = static .. "node_lock" })
  Add(QuillButton{ name = "chapterNodeButton_" .. k, x = 120, y = y, graphics = nodeFace, sound = "audio/sfx/click" })
  Add(Text{ name = "chapterNodeName_" .. k, x = 258, y = y + 30, w = 136, h = 30, font = nameFont, flags = kVAlignCenter,
            label = "#" })
end
-- The selection, as the map moves it: the selected room always stands in
-- slot 2, a node button selects its slot's room, the arrows move one room.
local nodes = _G["kChapterNodes" .. GetPrefInt("kCurChapter")] or {}
local selected = 1
-- Each slot's room name (the string table's "MAP_ROOM_" + the room), and
-- no note: a new selection has not been refused.
local function ShowSelection()
  for k = 1, max_nodes do
    local room = nodes[selected + k - 2]
    SetLabel("chapterNodeName_" .. k, room and GetString("MAP_ROOM_" .. room) or "")
  end
  SetLabel("enter_note", "")
end
local function Select(index)
  if nodes[index] == nil then return end
  selected = index
  SelectNode(nodes[index])
  ShowSelection()
end
Add(QuillButton{ name = "btn_map_node_up", x = 156, y = 56, graphics = Face("arrow_up_"), sound = "audio/sfx/click",
                 command = function()
                   ScrollNodesUp()
                   selected = math.max(selected - 1, 1)
                   ShowSelection()
                 end })
Add(QuillButton{ name = "btn_map_node_down", x = 156, y = 614, graphics = Face("arrow_down_"),
                 sound = "audio/sfx/click", command = function()
                   ScrollNodesDown()
                   selected = math.min(selected + 1, #nodes)
                   ShowSelection()
                 end })

Add(Text{ name = "objectives_title", x = 400, y = 140, w = 500, h = 40, font = { "fonts/century", 28, Color(90, 50, 25) },
          label = "MAP_OBJECTIVES" })
for r = 1, max_objectives do
  local y = 200 + (r - 1) * 60
  Add(Bitmap{ name = "nodeObjective_" .. r, x = 400, y = y + 6 })
  Add(Text{ name = "objective_label_shadow_" .. r, x = 442, y = y + 2, w = 460, h = 40, font = shadowFont,
            flags = kVAlignCenter, label = "#" })
  Add(Text{ name = "objective_label_" .. r, x = 440, y = y, w = 460, h = 40, font = labelFont, flags = kVAlignCenter,
            label = "#" })
end
Add(QuillButton{ name = "btn_map_objective_up", x = 910, y = 196, graphics = Face("arrow_up_"), sound = "audio/sfx/click",
                 command = function() ScrollObjectivesUp() end })
Add(QuillButton{ name = "btn_map_objective_down", x = 910, y = 328, graphics = Face("arrow_down_"),
                 sound = "audio/sfx/click", command = function() ScrollObjectivesDown() end })
Add(Window{ name = "lock", x = 540, y = 400, w = 240, h = 150,
            Bitmap{ name = "lock_image", x = 80, y = 0, image = static .. "lock" },
            Text{ name = "lock_text", x = 0, y = 104, w = 240, h = 40, font = labelFont, flags = kHAlignCenter,
                  label = "MAP_LOCKED" } })
Add(Text{ name = "enter_note", x = 312, y = 580, w = 660, h = 40, font = labelFont, flags = kHAlignCenter + kVAlignCenter,
          label = "#" })

local function Enter()
  local room = nodes[selected]
  if room == nil then return end
  if room == nodes[1] or GetPrefBool(room .. "_Visited") or GetPrefBool(room .. "_Accessible") then
    ModalReturn(room)
    DoPopModal("chaptermap")
  else
    SetLabel("enter_note", GetString("MAP_NO_WAY_IN"))
  end
end

MakeDialog{
  name = "chaptermap",
  GameMap(map),
  GameButton{ name = "story", x = 540, y = 690, label = "MAP_STORY",
              command = function() DoModal("scripts/intro.lua") end },
  GameButton{ name = "enter", x = 700, y = 690, label = "MAP_ENTER", command = Enter },
  GameButton{ name = "back", x = 860, y = 690, label = "MAP_BACK", close = true, cancel = true },
}
for k = 1, max_nodes do
  SetCommand("chapterNodeButton_" .. k, function() Select(selected + k - 2) end)
end
for i, name in ipairs(nodes) do
  if name == GetPrefStr("LastNonHogRoom") then selected = i end
end
Select(selected)
