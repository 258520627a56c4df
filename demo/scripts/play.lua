-- Play: the demo chapter's progress for the current player (rooms visited
-- and objectives done, written through the SetPref functions as the game
-- world would), a demo score from the objectives done, then the loading
-- screen, the intro cinematic and the chapter map. Run it with ReadFile
-- from a screen's script; it returns when the map closes.
ReadFile("scripts/chapter1.lua")

-- Each room of the chapter: visited, and its objectives with their state.
local progress = {
  hall = { true, { { "OBJ_HALL_LANTERNS", true }, { "OBJ_HALL_PORTRAIT", true } } },
  library = { true, { { "OBJ_LIBRARY_LADDER", true }, { "OBJ_LIBRARY_ATLAS", true }, { "OBJ_LIBRARY_INK", true },
                      { "OBJ_LIBRARY_CIPHER", false }, { "OBJ_LIBRARY_CANDLE", true } } },
  garden = { true, {} },
  tower = { false, { { "OBJ_TOWER_STAIRS", false }, { "OBJ_TOWER_BELL", false } } },
  cellar = { false, { { "OBJ_CELLAR_KEY", false } } },
}

ReportPlayStart("story")
SetPrefInt("kCurChapter", 1)
SetPrefStr("LastNonHogRoom", "library")
local done = 0
for _, name in ipairs(kChapterNodes1) do
  local visited, objectives = progress[name][1], progress[name][2]
  SetPrefBool(name .. "_Visited", visited)
  SetPrefInt(name .. "_numObjectives", #objectives)
  for i, objective in ipairs(objectives) do
    -- The text keys are numbered by one character from 1, the completion
    -- flags in decimal from 0.
    SetPrefStr(name .. "_objective_" .. string.char(i), objective[1])
    SetPrefBool(name .. "_objectiveComplete_" .. (i - 1), objective[2])
    if objective[2] then done = done + 1 end
  end
end
LogHighScore(done * 250, false, false)

DoModal("scripts/loading.lua")
DoModal("scripts/intro.lua")
DoModal("scripts/map.lua")
ReportPlayEnd(done * 250, "library")
