-- The options: check boxes for full screen, letterbox (the full screen keeps
-- the game's shape, with black bars), the drawn cursor and mute, and the
-- effects, music and voice volumes. A check box switches its setting at
-- once; the sliders change the volumes at once. "OK" stores the volumes for
-- the player; "Cancel" (or Escape) switches back every setting the player
-- switched here and leaves the stored volumes as they were (the sound keeps
-- the sliders' level until the game starts again).
ReadFile("scripts/game_widgets.lua")

local folder = "ui/widgets/"
local rail = { railtop = folder .. "rail_top", railmid = folder .. "rail_mid", railbot = folder .. "rail_bot",
               sliderimage = folder .. "thumb", sliderrollimage = folder .. "thumb_rollover" }

local function VolumeSlider(t)
  for key, value in pairs(rail) do t[key] = value end
  t.x, t.w, t.h = 440, 300, 24
  return Slider(t)
end

local function Label(name, y, label)
  return Text{ name = name, x = 200, y = y, w = 220, h = 28, font = kGameFont, label = label }
end

MakeDialog{
  name = "optionsmenu",
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  OptionsWindow{ name = "options", x = 0, y = 0, w = 1024, h = 768,
    Text{ name = "title", x = kCenter, y = 120, w = 600, h = 60, font = kGameFont, label = "OPTIONS_TITLE" },
    CheckBox{ name = "fullscreen", x = 200, y = 220, label = "OPTIONS_FULLSCREEN" },
    CheckBox{ name = "letterbox", x = 200, y = 264, label = "OPTIONS_LETTERBOX" },
    CheckBox{ name = "setcursor", x = 432, y = 220, label = "OPTIONS_CURSOR" },
    CheckBox{ name = "mutebox", x = 664, y = 220, label = "OPTIONS_MUTE" },
    Label("sfxlabel", 320, "OPTIONS_EFFECTS"),
    VolumeSlider{ name = "sfxlevelslider", y = 322 },
    Label("musiclabel", 380, "OPTIONS_MUSIC"),
    VolumeSlider{ name = "musiclevelslider", y = 382 },
    Label("voicelabel", 440, "OPTIONS_VOICE"),
    VolumeSlider{ name = "voicelevelslider", y = 442 },
    GameButton{ name = "ok", x = 372, y = 560, label = "OPTIONS_OK", default = true },
    GameButton{ name = "cancel", x = 532, y = 560, label = "OPTIONS_CANCEL", cancel = true },
  },
}

-- The settings switched since the dialog opened, by their boxes' names.
local switched = {}

while true do
  local msg = WaitForMessage()
  if msg ~= nil and msg.type == kButtonPress then
    local isToggle, didSwitch = RunSettingToggle(msg.name)
    if isToggle then
      if didSwitch then
        switched[msg.name] = not switched[msg.name]
      else
        -- Refused: the box shows the setting as it stayed.
        SetButtonToggleState(msg.name, not GetButtonToggleState(msg.name))
      end
    elseif msg.name == "ok" then
      SaveVolumes()
      CloseWindow()
    elseif msg.name == "cancel" then
      for name, on in pairs(switched) do
        if on then RunSettingToggle(name) end
      end
      switched = {}
      CloseWindow()
    end
  elseif msg ~= nil and msg.type == kModalClosed then
    -- Closed: DoModal hears it too.
    table.insert(gMessageQueue, msg)
    return
  end
end
