-- The main menu: the welcome line with the player's name, a button for each
-- screen, change player, "More Games" (shown only with the cross-sell
-- content) and Quit. Control then Shift shows the version tag. Play closes
-- the menu for the main loop to start the game.
ReadFile("scripts/game_widgets.lua")
ReadFile("scripts/screens.lua")

local shadowFont = { "__DEFAULT", 22, Color(0, 0, 0) }
local captionShadow = { "__DEFAULT", 18, Color(0, 0, 0) }
local welcomeFont = { "__DEFAULT", 22, Color(255, 230, 120) }

local function Open(name)
  return function() OpenScreen(name) end
end

local function ChangePlayer()
  OpenScreen("chooseplayer")
  SetWelcomeName()
end

local function MenuButton(name, label, y, command)
  return GameButton{ name = name, x = 452, y = y, label = label, command = command }
end

MakeDialog{
  name = "mainmenu",
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  MainMenu{
    name = "menu", x = 0, y = 0, w = 1024, h = 768,
    Text{ name = "title", x = kCenter, y = 60, w = 600, h = 60, font = kGameFont, label = "START_TITLE" },
    Text{ name = "welcome_shadow", x = 214, y = 142, w = 600, h = 32, font = shadowFont, flags = kHAlignCenter,
          label = "#" },
    Text{ name = "welcome", x = 212, y = 140, w = 600, h = 32, font = welcomeFont, flags = kHAlignCenter, label = "#" },
    MenuButton("play", "MENU_PLAY", 200, function() CloseWindow("play") end),
    MenuButton("options", "MENU_OPTIONS", 250, Open("optionsmenu")),
    MenuButton("help", "MENU_HELP", 300, Open("help")),
    MenuButton("hiscores", "MENU_HISCORES", 350, Open("hiscores")),
    MenuButton("credits", "CREDITS_BUTTON", 400, Open("creditswindow")),
    MenuButton("huddemo", "MENU_HUD_DEMO", 450, Open("start_screen")),
    MenuButton("More Games", "MENU_MORE_GAMES", 500, Open("xsell")),
    MenuButton("quit", "QUIT_BUTTON", 600, function() CloseWindow("quit") end),
    QuillButton{
      name = "changeplayer", x = 40, y = 690, graphics = kGameFace, sound = "audio/sfx/click", command = ChangePlayer,
      Text{ name = "changeplayer_text_dropshadow", x = 1, y = 1, w = 120, h = 40, font = captionShadow,
            flags = kPushButtonAlignment, label = "MENU_CHANGE_PLAYER" },
      Text{ name = "changeplayer_text", x = 0, y = 0, w = 120, h = 40, font = kGameFont, flags = kPushButtonAlignment,
            label = "MENU_CHANGE_PLAYER" },
    },
    Sound{ name = "music", filename = "audio/music/menu", soundtype = "music", fadeintime = 500 },
  },
}
