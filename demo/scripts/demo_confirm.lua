-- The confirm dialog: two panels that close it, answering their names.
MakeDialog{
  Panel{ name = "confirm", x = kCenter, y = kCenter, w = 320, h = 160, color = Color(108, 79, 143),
    Panel{ name = "yes", x = 30, y = 90, w = 110, h = 44, color = Color(217, 180, 74), close = true },
    Panel{ name = "no", x = 180, y = 90, w = 110, h = 44, color = Color(181, 84, 44), close = true },
  },
}
