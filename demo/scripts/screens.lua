-- Screens by name: "scripts/<name>.lua" opened as a dialog over the current
-- one, or run as a script that opens its own dialogs. A screen whose script
-- is missing (or does not compile) is skipped with a log line naming it,
-- through _ALERT, the one script function that writes the log; a screen
-- that fails while it runs is logged with its name by the screen library.
-- Each screen opened is reported to the metrics.
ReadFile("scripts/metrics.lua")

-- The script's file name, or nil (logged, with what is done instead) when
-- it cannot be loaded.
local function LoadableScreen(name, instead)
  local file = "scripts/" .. name .. ".lua"
  local chunk, problem = loadfile(file)
  if chunk == nil then
    _ALERT("The screen " .. file .. " cannot be opened (" .. tostring(problem) .. "); " .. instead)
    return nil
  end
  return file
end

function ScreenExists(name)
  return LoadableScreen(name, "it is left out") ~= nil
end

-- The dialog's result; nil when the screen cannot be opened.
function OpenScreen(name)
  local file = LoadableScreen(name, "the button does nothing")
  if file == nil then
    return nil
  end
  ReportScreen(name)
  return DoModal(file)
end

-- Runs a script that opens its dialogs itself (such as "play").
function RunScreenScript(name)
  local file = LoadableScreen(name, "the button does nothing")
  if file ~= nil then
    ReadFile(file)
  end
end
