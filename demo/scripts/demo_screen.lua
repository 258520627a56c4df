-- The demo screen: a backdrop of turning quads under a panel with one widget
-- of each kind. "Confirm..." (or the text's link) opens the confirm dialog,
-- whose answer is printed; Q or "Quit" ends the demo.
ReadFile("scripts/demo_widgets.lua")

local quitLabel, quitKey = StripKeyFromLabel("&Quit")

MakeDialog{
  Quads{ name = "backdrop", w = kMax, h = kMax,
    Panel{ name = "widgets", x = kCenter, y = kCenter, w = 440, h = 250, color = Color(40, 44, 60),
      DemoButton{ name = "open", x = 12, y = 12, label = "Confirm..." },
      DemoButton{ name = "sound", x = 160, y = 12, type = kToggle, on = true, label = "Sound" },
      DemoButton{ name = "quit", x = 308, y = 12, label = TagHotKey(quitKey, quitLabel) },
      BeginGroup(),
      DemoButton{ name = "easy", x = 12, y = 64, type = kRadio, label = "Easy" },
      DemoButton{ name = "normal", x = 160, y = 64, type = kRadio, on = true, label = "Normal" },
      DemoButton{ name = "hard", x = 308, y = 64, type = kRadio, label = "Hard" },
      Button{ name = "round", x = 12, y = 116, mask = kDemoRoundMask, graphics = kDemoRound },
      Text{ name = "hint", x = 90, y = 120, w = 340, h = 24, font = kDemoFont,
            label = '#Press <a id="open" color="80C0FF">this link</a> to confirm' },
      TextEdit{ name = "player", x = 90, y = 150, w = 240, h = 24, length = 20, label = "Player",
                font = { "__DEFAULT", 16, Color(255, 230, 120) } },
      DemoSlider{ name = "volume", x = 12, y = 200, w = 300, h = 24, value = 0.5 },
      Text{ name = "volumetext", x = 324, y = 200, w = 104, h = 24, font = kDemoFont, label = "#Volume 50%" },
    },
  },
}
RegisterHotkey(quitKey, "quit")

while true do
  local msg = WaitForMessage()
  if msg ~= nil and msg.type == kButtonPress then
    if msg.name == "open" then
      local answer = DoModal("scripts/demo_confirm.lua")
      print("trellis-demo: the dialog answered " .. tostring(answer))
    elseif msg.name == "quit" then
      print("trellis-demo: quit")
      PostMessage(CreateNamedMessage(kQuitNow, "quit"))
    else
      print("trellis-demo: pressed " .. msg.name)
    end
  elseif msg ~= nil and msg.type == kSliderValChanged and msg.name == "volume" then
    SetLabel("volumetext", string.format("Volume %.0f%%", DemoSliderValue("volume") * 100))
  end
end
