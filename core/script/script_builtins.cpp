/*
 * Defines three Lua sources as raw string literals; each defines global functions when run as a
 * chunk, and those functions call engine globals such as DebugOut, toparams and GetNextFile only
 * when they are invoked.
 */
#include "core/script/script_builtins.h"

namespace TL50 {

// Top-level entries print at indent 2 and each nested table adds 2, so tables at indents 2, 4, 6,
// 8 and 10 print in full and a sixth level becomes a single "..." line, which also ends a cycle;
// entry order is whatever table.foreach gives.
const char kDumpTableSource[] = R"lua(
function _Internal_DumpEntry(key, value, indent)
  local line = string.rep(" ", indent) .. tostring(key) .. " -> "
  if type(value) == "table" then
    return line .. "{\n" .. _Internal_DumpTable(value, indent + 2) .. string.rep(" ", indent) .. "}\n"
  end
  return line .. tostring(value) .. "\n"
end

function _Internal_DumpTable(t, indent)
  indent = indent or 0
  if indent > 10 then
    return string.rep(" ", indent) .. "...\n"
  end
  local parts = {}
  table.foreach(t, function(key, value)
    parts[#parts + 1] = _Internal_DumpEntry(key, value, indent)
  end)
  return table.concat(parts)
end

function Dumptable(t)
  DebugOut("Dump Table: \n" .. _Internal_DumpTable(t, 2))
end
DumpTable = Dumptable
)lua";

const char kGetClosureSource[] = R"lua(
function GetClosure(f, ...)
  local args = { ... }
  return function()
    return f(toparams(args))
  end
end
)lua";

const char kAssetLoaderSupportSource[] = R"lua(
function DoAddFiles(pattern, exclude, tree)
  file = ""
  repeat
    file = GetNextFile(pattern, file, tree)
    if file ~= "" then
      _AddFiles(file, exclude, false)
    end
  until file == ""
end

function CleanFiles(s)
  if string.sub(s, -1) == "*" then
    return string.sub(s, 1, -2)
  end
  return s
end

function Add(s) DoAddFiles(CleanFiles(s), false, false) end
function AddTree(s) DoAddFiles(CleanFiles(s), false, true) end
function Exclude(s) DoAddFiles(CleanFiles(s), true, false) end
function ExcludeTree(s) DoAddFiles(CleanFiles(s), true, true) end

function AsAtlas(t)
  return function()
    _StartAtlas(t.name or "")
    Load(t)
    _EndAtlas()
  end
end

function HandleMask(s)
  local exclusion = string.sub(s, 1, 1) == "-"
  if exclusion then
    s = string.sub(s, 2)
  end
  exclude = exclusion
  DoAddFiles(CleanFiles(s), exclusion, true)
end

function Load(t)
  local i = 1
  while t[i] ~= nil do
    local item = t[i]
    if type(item) == "table" then
      Load(item)
    elseif type(item) == "function" then
      item()
    else
      HandleMask(item)
    end
    i = i + 1
  end
end
)lua";

}  // namespace TL50
