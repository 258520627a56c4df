-- The rooms of the demo chapter, in the map's order.
kChapterNodes1 = { "hall", "study" }
-- Each room's objectives, as the map lists them (string-table labels).
kChapterObjectives1 = {
  hall = { "OBJ_HALL_STUDY", "OBJ_HALL_DOOR", "OBJ_HALL_CLOCK" },
  study = { "OBJ_STUDY_SEARCH" },
}
