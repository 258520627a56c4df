-- Screens by name: "scripts/<name>.lua" opened as a dialog over the current
-- one, or run as a script that opens its own dialogs. A screen whose script
-- is missing (or does not compile) is skipped with a log line naming it,
-- through _ALERT, the one script function that writes the log; a screen
-- that fails while it runs is logged with its name by the screen library,
-- and a script run with RunScreenScript that fails is told in the log and
-- on stderr. Each screen opened is reported to the metrics.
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

-- Runs a script that opens its dialogs itself (such as "play"). An error in
-- it, or in a file it reads or a room it opens, ends it: the error (which
-- names its file and line) goes to the log and to stderr, and the game goes
-- back to the main menu.
function RunScreenScript(name)
  local file = LoadableScreen(name, "the button does nothing")
  if file == nil then
    return
  end
  -- Protected, and free to wait for messages as the script runs on.
  local ran, problem = CallWaiting(ReadFile, file)
  if not ran then
    local line = file .. " failed: " .. tostring(problem) .. "; back to the main menu"
    _ALERT(line)
    if io ~= nil and io.stderr ~= nil then
      io.stderr:write(line, "\n")
    end
  end
end
