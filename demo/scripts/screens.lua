-- Screens by name: "scripts/<name>.lua" opened as a dialog over the current
-- one, or run as a script that opens its own dialogs. A screen whose script
-- is missing (or does not compile) is skipped with a log line, through
-- _ALERT, the one script function that writes the log. Each screen opened
-- is reported to the metrics.
ReadFile("scripts/metrics.lua")

function ScreenExists(name)
  return loadfile("scripts/" .. name .. ".lua") ~= nil
end

-- The script's file name, or nil (logged) when it cannot be loaded.
local function LoadableScreen(name)
  local file = "scripts/" .. name .. ".lua"
  local chunk, problem = loadfile(file)
  if chunk == nil then
    _ALERT("OpenScreen: " .. file .. " cannot be opened (" .. tostring(problem) .. "); the button does nothing")
    return nil
  end
  return file
end

-- The dialog's result; nil when the screen cannot be opened.
function OpenScreen(name)
  local file = LoadableScreen(name)
  if file == nil then
    return nil
  end
  ReportScreen(name)
  return DoModal(file)
end

-- Runs a script that opens its dialogs itself (such as "play").
function RunScreenScript(name)
  local file = LoadableScreen(name)
  if file ~= nil then
    ReadFile(file)
  end
end
