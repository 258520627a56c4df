-- The game's buttons and texts: the demo's widget pictures with captions
-- looked up in the string table.
local folder = "ui/widgets/"
kGameFont = { "__DEFAULT", 18, Color(255, 255, 255) }
kGameFace = { folder .. "button_normal", folder .. "button_pressed", folder .. "button_rollover",
              folder .. "button_on_rollover" }

-- A 120 x 40 button whose caption is the string table's text of label; the
-- other keys of t go to the button.
function GameButton(t)
  local button = { graphics = kGameFace, sound = "audio/sfx/click",
                   Text{ name = "caption", x = 0, y = 0, w = 120, h = 40, font = kGameFont,
                         flags = kPushButtonAlignment, label = t.label } }
  for key, value in pairs(t) do
    if key ~= "label" then button[key] = value end
  end
  return Button(button)
end

-- A check box: a 160 x 40 toggle button showing a box at its left end, a
-- check mark in it while on, and the string table's text of label right of
-- the box; the other keys of t go to the button.
kCheckFace = { folder .. "check_off", folder .. "check_on", folder .. "check_off_rollover",
               folder .. "check_on_rollover" }
function CheckBox(t)
  local box = { type = kToggle, graphics = kCheckFace, sound = "audio/sfx/click",
                Text{ name = "caption", x = 40, y = 0, w = 116, h = 40, font = kGameFont, flags = kVAlignCenter,
                      label = t.label } }
  for key, value in pairs(t) do
    if key ~= "label" then box[key] = value end
  end
  return Button(box)
end

-- The buttons that switch the display and the sound, by their names on the
-- options and HUD demo screens; each answers whether the setting switched.
local settingToggles = {
  fullscreen = function() return ToggleFullScreen() end,
  letterbox = function() return ToggleLetterbox() end,
  mutebox = function() ToggleSoundMute() return true end,
  mute = function() ToggleSoundMute() return true end,
  setcursor = function() ToggleMouseCursor() return true end,
  cursor = function() ToggleMouseCursor() return true end,
}

-- Runs the switch of the pressed button: false when the name is none of
-- them, else true and whether the setting switched (the display refuses a
-- window that would not fit the desktop).
function RunSettingToggle(name)
  local toggle = settingToggles[name]
  if toggle == nil then return false end
  return true, toggle()
end
