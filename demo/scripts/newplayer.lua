-- The new-player form: the name field opens with the prompt, Start shows
-- once a name is typed and makes the player (a name in use is refused with
-- a note). Without players the corner button quits the game, else it goes
-- back.
ReadFile("scripts/game_widgets.lua")

local function Save()
  if IsNameInUse() then
    SetLabel("status", GetString("NEWPLAYER_IN_USE"))
    return
  end
  SavePlayerSettings()
end

local function Leave()
  if GetNumUsers() == 0 then
    PostMessage(CreateNamedMessage(kQuitNow, "quit"))
  else
    CloseWindow("cancel")
  end
end

MakeDialog{
  name = "newplayer",
  PlayerScreen{
    name = "playerscreen", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16,
    Text{ name = "title", x = kCenter, y = 120, w = 600, h = 60, font = kGameFont, label = "NEWPLAYER_TITLE" },
    Text{ name = "playernote", x = 312, y = 200, w = 400, h = 80, font = kGameFont, flags = kVAlignCenter,
          label = "NEWPLAYER_NOTE" },
    -- Start comes before the name field, which finds it when it is made.
    GameButton{ name = "startgame", x = 452, y = 340, label = "NEWPLAYER_START", default = true, command = Save },
    TextEdit{ name = "nameedit", x = 312, y = 292, w = 400, h = 32, length = 20, clearinitial = true,
              font = { "__DEFAULT", 20, Color(255, 230, 120) } },
    Text{ name = "status", x = 212, y = 400, w = 600, h = 28, font = kGameFont, flags = kHAlignCenter, label = "#" },
    GameButton{ name = "leave", x = 662, y = 640, label = GetNumUsers() == 0 and "QUIT_BUTTON" or "NEWPLAYER_BACK",
                cancel = true, command = Leave },
  },
}
SetFocus("nameedit")
SetWindowVisible("startgame", false)
