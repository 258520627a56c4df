-- The confirm dialog: "Yes" is the default button (Enter), "No" the cancel
-- one (Escape); either closes the dialog, answering its name.
ReadFile("scripts/demo_widgets.lua")

MakeDialog{
  Panel{ name = "confirm", x = kCenter, y = kCenter, w = 320, h = 160, color = Color(108, 79, 143),
    Text{ name = "question", x = 20, y = 30, w = 280, h = 30, font = kDemoFont, flags = kHAlignCenter,
          label = "#Really confirm?" },
    DemoButton{ name = "yes", x = 30, y = 96, close = true, default = true, label = "Yes" },
    DemoButton{ name = "no", x = 170, y = 96, close = true, cancel = true, label = "No" },
  },
}
