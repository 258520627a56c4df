-- Play: the loading screen, the intro cinematic (only the first time a
-- player plays: the map's Story button shows it again) and the chapter map;
-- the room chosen on the map opens, and the player walks from room to room until
-- the pause screen's main menu. Run it with ReadFile from a screen's script;
-- it returns when the rooms (or the map, with Back) close.
ReadFile("scripts/chapter1.lua")
ReadFile("scripts/rooms.lua")

ReportPlayStart("story")
if GetPrefInt("kCurChapter") < 1 then SetPrefInt("kCurChapter", 1) end
-- The chapter's objectives, given to each room once: the map lists them
-- before the room has been entered.
local chapter = GetPrefInt("kCurChapter")
local objectives = _G["kChapterObjectives" .. chapter] or {}
for _, room in ipairs(_G["kChapterNodes" .. chapter] or {}) do
  if GetPrefInt(room .. "_numObjectives") == 0 then
    for _, objective in ipairs(objectives[room] or {}) do AddGameplayObjective(room, objective) end
  end
end
-- The player's inventory as they left it.
LoadInventory()
-- The hint charges in about seven seconds (two units per 16 ms step).
InitHintTimer(9, 900)
DoModal("scripts/loading.lua")
if not GetPrefBool("introSeen") then
  DoModal("scripts/intro.lua")
  -- Remembered for a player only (before the first one there is none).
  if GetNumUsers() > 0 then SetPrefBool("introSeen", true) end
end
local room = DoModal("scripts/map.lua")
if kRooms[room] ~= nil then PlayRooms(room) end
ReportPlayEnd(0, GetPrefStr("LastNonHogRoom"))
