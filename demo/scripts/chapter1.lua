-- The rooms of the demo chapter, in the map's order.
kChapterNodes1 = { "hall", "study" }
