-- The developer's cheat menu (Tab in a room, in cheat mode): jump to a room
-- of the chapter, make the hint available, or close.
ReadFile("scripts/game_widgets.lua")
ReadFile("scripts/chapter1.lua")

local menu = {
  name = "cheats",
  Bitmap{ name = "backdrop", x = 312, y = 200, w = 400, h = 360, image = "ui/widgets/backdrop", scale = 6.25 },
  Text{ name = "title", x = kCenter, y = 220, w = 360, h = 40, font = kGameFont, label = "CHEATS_TITLE" },
}
for i, room in ipairs(kChapterNodes1) do
  menu[#menu + 1] = GameButton{ name = "jump_" .. room, x = kCenter, y = 230 + i * 50, label = "CHEATS_JUMP_" .. room,
                                close = true, command = function() JumpToNode(room) end }
end
menu[#menu + 1] = GameButton{ name = "hint", x = kCenter, y = 430, label = "CHEATS_HINT", close = true,
                              command = function() EnableHint() end }
menu[#menu + 1] = GameButton{ name = "close", x = kCenter, y = 490, label = "CHEATS_CLOSE", close = true, cancel = true }
MakeDialog(menu)
