-- Screens by name: "scripts/<name>.lua" opened as a dialog over the current
-- one. A screen whose script is missing (or does not compile) is skipped
-- with a log line, through _ALERT, the one script function that writes the
-- log.

function ScreenExists(name)
  return loadfile("scripts/" .. name .. ".lua") ~= nil
end

-- The dialog's result; nil when the screen cannot be opened.
function OpenScreen(name)
  local file = "scripts/" .. name .. ".lua"
  local chunk, problem = loadfile(file)
  if chunk == nil then
    _ALERT("OpenScreen: " .. file .. " cannot be opened (" .. tostring(problem) .. "); the button does nothing")
    return nil
  end
  return DoModal(file)
end
