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

local function Pack(...)
  return { n = select("#", ...), ... }
end

-- Calls f protected: true, or false and the error. f runs as a coroutine of
-- its own whose waits (for messages, for deferred commands) pass through to
-- whoever resumes the script, so it may wait even where pcall cannot.
local function CallWaiting(f)
  local co = coroutine.create(f)
  local results = Pack(coroutine.resume(co))
  while results[1] and coroutine.status(co) ~= "dead" do
    results = Pack(coroutine.resume(co, coroutine.yield(unpack(results, 2, results.n))))
  end
  return results[1], results[2]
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
  local ran, problem = CallWaiting(function() ReadFile(file) end)
  if not ran then
    -- The screen library's own place (where ReadFile raised a file's load
    -- error) says nothing to whoever wrote the file.
    problem = string.gsub(tostring(problem), '%[string "gScreenInit"%]:%d+: ', "")
    local line = file .. " failed: " .. problem .. "; back to the main menu"
    _ALERT(line)
    if io ~= nil and io.stderr ~= nil then
      io.stderr:write(line, "\n")
    end
  end
end
