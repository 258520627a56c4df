-- Choose player: the players (at most ten) as radio buttons, the current one
-- on. OK makes the chosen one the current player, New adds a player, Delete
-- removes the chosen one, Back leaves things as they are.
ReadFile("scripts/game_widgets.lua")
ReadFile("scripts/screens.lua")

-- Names are shown as typed, not read as markup.
local function Plain(text)
  return (string.gsub(text, "[\\<]", "\\%0"))
end

-- Called by the screen with the current player, the number of players and
-- the names of the first ten.
function UpdatePlayerChoices(current, count, names)
  for i = 0, 9 do
    local name = names[i + 1]
    SetWindowVisible("button" .. i, name ~= nil)
    if name ~= nil then
      SetLabel("button" .. i, Plain(name))
    end
    SetButtonToggleState("button" .. i, i == current)
  end
  SetWindowVisible("ok", count > 0)
  SetWindowVisible("delete", count > 0)
end

local function Choose()
  SetCurrentUser(GetCurrentSelectedUser())
  CloseWindow("ok")
end

local function NewPlayer()
  OpenScreen("newplayer")
  SetPlayerChoices()
end

local function Delete()
  DeleteUser(GetCurrentSelectedUser())
  if GetNumUsers() == 0 then
    OpenScreen("newplayer")
  end
  SetPlayerChoices()
end

-- A radio button for player i, its caption the "label" the script sets;
-- the chosen player's button (on) has a gold face with a pointer.
local playerFace = { kGameFace[1], "ui/widgets/player_current", kGameFace[3], "ui/widgets/player_current_rollover" }
local function PlayerButton(i)
  return Button{ name = "button" .. i, x = 232 + 320 * (i % 2), y = 180 + 60 * math.floor(i / 2), type = kRadio,
                 graphics = playerFace, sound = "audio/sfx/click",
                 Text{ name = "label", x = 0, y = 0, w = 120, h = 40, font = kGameFont, flags = kPushButtonAlignment,
                       label = "#" } }
end

-- The ten buttons are one radio group: switching one on switches the
-- others off. (A "beginGroup" key of the button's own table would not do:
-- the window is made with the group flag that BeginGroup sets.)
local players = { BeginGroup() }
for i = 0, 9 do
  players[#players + 1] = PlayerButton(i)
end

MakeDialog{
  name = "chooseplayer",
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  ChoosePlayerWindow{
    name = "chooser", x = 0, y = 0, w = 1024, h = 768,
    Text{ name = "title", x = kCenter, y = 80, w = 600, h = 60, font = kGameFont, label = "CHOOSE_TITLE" },
    Group(players),
    GameButton{ name = "ok", x = 232, y = 560, label = "CHOOSE_OK", default = true, command = Choose },
    GameButton{ name = "new", x = 392, y = 560, label = "CHOOSE_NEW", command = NewPlayer },
    GameButton{ name = "delete", x = 552, y = 560, label = "CHOOSE_DELETE", command = Delete },
    GameButton{ name = "back", x = 712, y = 560, label = "NEWPLAYER_BACK", close = true, cancel = true },
  },
}
