-- The rooms of the demo chapter, in the map's order: the map lists them,
-- and Play writes their progress.
kChapterNodes1 = { "hall", "library", "garden", "tower", "cellar" }
