-- The hall: light from the window on the left, a grandfather clock, the
-- founder's portrait (her name goes on its plaque at each entrance, once
-- the portrait is in the room), a table with a candle and
-- a vase, a rug and the table's shadow on the boards, and the doorway to the
-- study on the right (its navigation zone is in the room's table).
AddStaticImage("sunbeam", 60, 20, 5)
SetSpriteBlendMode("sunbeam", "lighten")
AddStaticImage("clock", 40, 270, 2)
AddStaticImage("portrait", 330, 90, 2)
AddStaticImage("rug", 290, 560, 1)
SetSpriteBlendMode("rug", "multiply")
AddStaticImage("shadow", 420, 548, 3)
SetSpriteBlendMode("shadow", "darken")
AddStaticImage("table", 440, 400, 4)
AddStaticImage("candlestick", 520, 330, 6)
-- The flame's registration point is its wick, on the candle's top.
AddAnim("candle", "anim/candle/candle.xml", 528, 292, 7, true)
AddGetImage("vase", 620, 310, 6)
