-- The study, a hidden-object room: shelves and a night window behind a desk
-- lit by its lamp, a globe, and the small things hidden about the room. The
-- way back to the hall is the arrow at the bottom left (the room's table).
AddStaticImage("lamp_glow", 640, 240, 1)
SetSpriteBlendMode("lamp_glow", "lighten")
AddStaticImage("desk", 560, 440, 2)
AddStaticImage("globe", 880, 470, 2)
AddGetImage("book", 150, 400, 3)
AddGetImage("cup", 600, 380, 3)
AddGetImage("pen", 760, 420, 3)
AddGetImage("magnifier", 300, 600, 3)
AddGetImage("feather", 470, 150, 3)
AddGetImage("coin", 840, 620, 3)
