-- The HUD demo, opened from the main menu: the player's name and Start, which
-- makes the player (or picks the one of that name), the HUD widgets, and
-- buttons for the full screen, the sound, the cursor, quitting and going
-- back to the menu ("Back", or Escape).
ReadFile("scripts/game_widgets.lua")
ReadFile("scripts/hud_widgets.lua")

MakeDialog{
  name = "startscreen",
  -- Covers the menu it was opened from.
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  Text{ name = "title", x = kCenter, y = 120, w = 600, h = 60, font = kGameFont, label = "START_TITLE" },
  Text{ name = "prompt", x = 312, y = 260, w = 400, h = 28, font = kGameFont, label = "START_PROMPT" },
  -- Start comes before the name field, which finds it when it is made.
  GameButton{ name = "start", x = 452, y = 340, label = "START_BUTTON", default = true },
  TextEdit{ name = "playername", x = 312, y = 292, w = 400, h = 32, length = 20, label = "",
            enablewindow = "start", font = { "__DEFAULT", 20, Color(255, 230, 120) } },
  Text{ name = "status", x = 212, y = 400, w = 600, h = 28, font = kGameFont, flags = kHAlignCenter, label = "#" },
  GameButton{ name = "fullscreen", x = 182, y = 640, label = "FULLSCREEN_BUTTON" },
  GameButton{ name = "mute", x = 342, y = 640, label = "MUTE_BUTTON" },
  GameButton{ name = "cursor", x = 502, y = 640, label = "CURSOR_BUTTON" },
  GameButton{ name = "quit", x = 662, y = 640, label = "QUIT_BUTTON" },
  GameButton{ name = "back", x = 22, y = 640, label = "NEWPLAYER_BACK", cancel = true },
  GameButton{ name = "credits", x = 822, y = 640, label = "CREDITS_BUTTON", command = function() DoModal("scripts/creditswindow.lua") end },
  -- The HUD widgets (scripts/hud_widgets.lua).
  HudQuillButton{ name = "hudquill", x = 40, y = 40, tooltip = "HUD_QUILL_TIP" },
  HudQuillButton{ name = "hudquill2", x = 40, y = 90, tooltip = "HUD_QUILL2_TIP" },
  HudSkipButton{ name = "hudskip", x = 864, y = 30 },
  StaticParticle{ name = "sparkle", particleFX = "fx/sparkle.lua", posx = 120, posy = 420, endposx = 200, endposy = 470,
                  speed = 0.03 },
  StaticSprite{ name = "spinner", x = 880, y = 420, w = 120, h = 120, image = "anims/spinner.xml" },
}
-- The hint charge, the message dialog and the tutorial bubble.
MakeHudDemo()
SetFocus("playername")
-- Hidden until a name is typed; the name field shows it.
SetWindowVisible("start", false)

local function Start()
  local name = GetLabel("playername")
  if name == nil or name == "" then
    SetLabel("status", GetString("START_NEED_NAME"))
    return
  end
  if IsNameInUse(name) then
    for i = 0, GetNumUsers() - 1 do
      SetCurrentUser(i)
      if GetCurrentUserName() == name then break end
    end
  else
    CreateNewUser(name)
  end
  SetLabel("status", GetString("START_WELCOME", GetCurrentUserName()))
end

while true do
  local msg = WaitForMessage()
  if msg ~= nil and msg.type == kButtonPress and msg.name == "back" then
    CloseWindow()
    break
  end
  if msg ~= nil and msg.type == kButtonPress then
    if msg.name == "start" then
      Start()
    elseif RunSettingToggle(msg.name) then
      -- Full screen, mute or cursor switched.
    elseif msg.name == "quit" then
      PostMessage(CreateNamedMessage(kQuitNow, "quit"))
    end
  end
end
