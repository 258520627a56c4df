-- The screen library: what screen and dialog scripts see of the window
-- system besides the engine functions. Named values, building windows from
-- description tables, modal dialogs that wait for their dialog to close, the
-- message loop on top of HandleGetMessage, the deferred-command wrappers of
-- the movie host, and placeholders for services this game does not have.
--
-- The window script runs it once, as the chunk "gScreenInit", when it is
-- made. Functions whose names begin with "_" are engine functions that a
-- function here wraps; scripts call the wrapper.

-- Text alignment.
kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8
kNoWrap = 16
kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter

-- Button kinds and layers.
kPush = 0
kToggle = 1
kRadio = 2
kAllLayers = -1

-- Layout coordinates: an offset from the centred position plus kCenter, a
-- distance from the parent's far edge plus kMax.
kCenter = 80000
kMax = 160000
kDefault = 128

-- Message kinds.
kGeneric = 0
kCloseWindow = kGeneric + 1
kDefaultAction = kCloseWindow + 1
kButtonPress = kDefaultAction + 1
kPressAnyKey = kButtonPress + 1
kQuitNow = kPressAnyKey + 1
kModalClosed = kQuitNow + 1
kTextEditChanged = kModalClosed + 1
kCommandOnly = kTextEditChanged + 1
kSliderValChanged = kCommandOnly + 1
kSliderMouseUp = kSliderValChanged + 1
kSliderPageUp = kSliderMouseUp + 1
kSliderPageDown = kSliderPageUp + 1
kLowMemoryWarning = kSliderPageDown + 1
kUserMessageBase = 1000

-- Game-state keys.
kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kRestartButton = "restartbutton"
kSystemMode = "systemmode"

-- Setting keys.
kCheatMode = "cheatmode"
kComputerId = "computerid"
kInstallKey = "installkey"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

-- The library's state.
gDeferredCommand = nil
gReturnValue = nil
idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}

local pendingUnloads = {}

-- ---------------------------------------------------------------------------
-- Values and styles.

function Color(r, g, b, a)
  if a == nil then
    return { r / 255, g / 255, b / 255, 1 }
  end
  return { r / 255, g / 255, b / 255, a / 255 }
end

function FColor(r, g, b, a)
  return { r, g, b, a or 1 }
end

function Push(w)
  table.insert(gParent, 1, w)
end

function Pop()
  table.remove(gParent, 1)
end

function GetTag(t, key, inherited)
  local value = t[key]
  if value ~= nil then
    return value
  end
  if not inherited then
    if type(gCurrentDefaultStyle) ~= "table" then
      return nil
    end
    return GetTag(gCurrentDefaultStyle, key, true)
  end
  if type(t.parent) == "table" then
    return GetTag(t.parent, key, true)
  end
  return nil
end

function SetDefaultStyle(style)
  gCurrentDefaultStyle = style
end

function SetStyle(style)
  return function() SetDefaultStyle(style) end
end

function AppendStyle(style)
  return function()
    style.parent = gCurrentDefaultStyle
    SetDefaultStyle(style)
  end
end

function ModifyStyle(t)
  return function()
    for key, value in pairs(t) do
      gCurrentDefaultStyle[key] = value
    end
  end
end

function PopStyle()
  return function()
    if gCurrentDefaultStyle.parent then
      SetDefaultStyle(gCurrentDefaultStyle.parent)
    end
  end
end

-- ---------------------------------------------------------------------------
-- Protected calls that may wait. The function runs as a coroutine of its
-- own whose yields (waiting for a message, a deferred command) are passed
-- through to whoever resumes the script and whose resumptions are passed
-- back, so it can wait even on plain Lua coroutines, which cannot yield
-- across pcall. Answers true and the function's results, or false and the
-- error.

local function Pack(...)
  return select("#", ...), { ... }
end

-- Calls f(...) protected, as pcall does (true and f's results, or false
-- and the error), but in a coroutine of its own whose waits (for messages,
-- for deferred commands) pass through to whoever resumes the script: f may
-- wait where pcall cannot.
function CallWaiting(f, ...)
  -- Wrapped: a coroutine's body must be a Lua function, a command may be
  -- an engine function.
  local co = coroutine.create(function(...) return f(...) end)
  local count, values = Pack(coroutine.resume(co, ...))
  while values[1] and coroutine.status(co) ~= "dead" do
    count, values = Pack(coroutine.resume(co, coroutine.yield(unpack(values, 2, count))))
  end
  return unpack(values, 1, count)
end

-- A button's or a queued command: its error is reported and the loop goes
-- on. Answers the command's result.
local function RunCommand(command)
  local ran, result = CallWaiting(command)
  if not ran then
    _ALERT(tostring(result))
    return nil
  end
  return result
end

-- Runs a dialog or screen file for the modal window it was pushed in; when
-- the file fails, the window is popped and the error goes on up with the
-- file's name.
local function ReadModalFile(file, serial)
  local read, problem = CallWaiting(ReadFile, file)
  if not read then
    DoPopModal(serial)
    if type(problem) == "string" then
      problem = tostring(file) .. " failed: " .. problem
    end
    error(problem, 0)
  end
end

-- ---------------------------------------------------------------------------
-- Building windows from descriptions. A description holds the window's
-- style keys in its hash part and the functions that build its children (or
-- change the default style) in its array part.

function Creating(typeName, description)
end

function CustomCreator()
end

-- Descriptions are built in protected calls: pcall where coroutines run on
-- machine stacks of their own (a description may still wait inside it), a
-- coroutine of its own on plain Lua coroutines ("nojit").
local BuildProtected = IsEnabled("nojit") and CallWaiting or pcall

-- An error inside a description still pops its window and puts the default
-- style back before it goes on up, so nothing is built into a half-made
-- window afterwards.
function DoWindow(t)
  t.beginGroup = gBeginGroup
  gBeginGroup = 0
  GenericCreate(t)
  local built, problem = BuildProtected(MakeDialog, t)
  PopWindow()
  if not built then
    error(problem, 0)
  end
end

local function BuildChildren(t)
  if t.name ~= nil and t.name ~= "" then
    SetWindowName(t.name)
  end
  for _, build in ipairs(t) do
    build()
  end
end

function MakeDialog(t)
  local style = gCurrentDefaultStyle
  local built, problem = BuildProtected(BuildChildren, t)
  gCurrentDefaultStyle = style
  if not built then
    error(problem, 0)
  end
  typename = t.typename
  if typename then
    PostCreate(t, typename)
  end
end

function SetBeginGroup()
  gBeginGroup = 1
end

function BeginGroup()
  return function() SetBeginGroup() end
end

function SetFocus(name)
  RealSetFocus(name)
end

function SetDefault()
  return function() end
end

function DistributeX(n)
  divisor = n + 1
  d = {}
  for i = 1, n do
    d[i] = i / divisor * gDialogWidth
  end
  return d
end

function DistributeY(n)
  local t = {}
  for i = 1, n do
    t[i] = i / (n + 1) * gDialogHeight
  end
  return t
end

function SelectLayer(n)
  return function() DoSelectLayer(n) end
end

function Group(description)
  return function() MakeDialog(description) end
end

function FitToChildren()
  return function() DoFitToChildren() end
end

-- ---------------------------------------------------------------------------
-- The message loop. Messages and commands that arrive while the script is
-- busy wait in gMessageQueue and gCommandQueue; both are read from their
-- end, the latest first. Queued commands run before the script parks:
-- nothing might come to wake it for them (a callback raised by a button's
-- command, or by a window command the engine runs in the script, would
-- otherwise wait for the player's next click that no window takes).

function WaitForMessage(timeout, skipQueue)
  while true do
    if not skipQueue and #gMessageQueue > 0 then
      message = table.remove(gMessageQueue)
      return message
    end
    local msg, cmd
    if #gCommandQueue > 0 then
      -- Run below, without waiting.
    elseif timeout == nil then
      msg, cmd = HandleGetMessage()
    else
      msg, cmd = HandleGetMessage(timeout)
    end
    if cmd ~= nil then
      -- A button's command; its kCommandOnly message is dropped.
      gYieldResult = RunCommand(cmd)
    elseif #gCommandQueue > 0 then
      local queued = table.remove(gCommandQueue)
      gYieldResult = RunCommand(queued)
      if msg ~= nil then
        table.insert(gMessageQueue, msg)
      end
    else
      return msg
    end
  end
end

function FlushMessages()
  while HandleGetMessage(1) do
  end
  gCommandQueue = {}
  gMessageQueue = {}
end

function Yield(...)
  return coroutine.yield(...)
end

-- Through loadfile, so a dialog file can wait even on plain coroutines.
-- Runs the file; a file that does not load raises the loader's error as it
-- is (it names the file and line).
function ReadFile(file)
  local chunk, problem = loadfile(file)
  if chunk == nil then
    error(problem, 0)
  end
  return chunk()
end

function Pause(ms, anyKeyBreaks)
  local finish = GetTimer() + ms
  while GetTimer() < finish do
    local msg = WaitForMessage(finish - GetTimer(), true)
    if msg ~= nil then
      if anyKeyBreaks and msg.type == kPressAnyKey then
        return
      end
      table.insert(gMessageQueue, msg)
    end
  end
end

-- ---------------------------------------------------------------------------
-- Modal dialogs and screens.

function WaitForCloseMessage(serial)
  while true do
    local msg = WaitForMessage()
    if msg ~= nil then
      gLastMessage = msg
      if msg.type == kModalClosed then
        if msg.name == serial then
          return
        end
        gClosedWindows[msg.name] = true
      end
    end
    if gClosedWindows[serial] then
      gClosedWindows[serial] = nil
      return
    end
  end
end

function DoModal(file)
  local serial = PushModal(file)
  ReadModalFile(file, serial)
  DoFitToChildren()
  WaitForCloseMessage(serial)
  local result = gReturnValue
  gReturnValue = nil
  return result
end

function DoMainWindow(file)
  local serial = PushModal(file)
  local depth = GetWindowDepth()
  ReadModalFile(file, serial)
  DoFitToChildren()
  repeat
    gLastMessage = WaitForMessage()
  until GetWindowDepth() < depth
end

function DisplayDialog(t)
  local file = t[1]
  if file == nil or file == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  local serial = PushModal(file)
  gDialogTable = t
  ReadModalFile(file, serial)
  WaitForCloseMessage(serial)
  local result = gReturnValue
  gReturnValue = nil
  return result
end

function ModalReturn(value)
  gReturnValue = value
end

function CloseWindow(value)
  PostMessage(CreateCloseMessage())
  if value ~= nil then
    ModalReturn(value)
  end
end

function PopModal(target)
  DoPopModal(target)
end

function SwapToModal(file)
  ClearModalChildren()
  ReadFile(file)
  DoFitToChildren()
end

-- ---------------------------------------------------------------------------
-- Movies: the engine runs these outside the script's coroutine and resumes
-- the script with the result.

function StartMovie(movie, translate, allowInput)
  DebugOut("StartMovie: Movie:" .. tostring(movie) .. " Translate:" .. tostring(translate) ..
           "  AllowInput:" .. tostring(allowInput))
  gDeferredCommand = function() return _StartMovie(movie, translate, allowInput) end
  local result = Yield()
  DebugOut("StartMovie xResult = " .. tostring(result))
  return result
end

function IsMoviePlaying()
  gDeferredCommand = function() return _IsMoviePlaying() end
  return Yield()
end

function SetMovieVariable(name, value)
  gDeferredCommand = function() return _SetMovieVariable(name, value) end
  return Yield()
end

function GetMovieVariable(name, default)
  gDeferredCommand = function() return _GetMovieVariable(name, default) end
  return Yield()
end

function DisplaySplash(movie, image, time)
  local serial = PushModal("DisplaySplash")
  local translate = GetTag({}, "translate") or false
  local allowInput = GetTag({}, "allowInput") or false
  local disableAbort = GetTag({}, "disableAbort") or false
  inMovie = StartMovie(movie, translate, allowInput)
  local finish = GetTimer() + time
  if not inMovie then
    local overlay = GetTag({}, "splashoverlay") or Group({})
    if not image then
      return
    end
    MakeDialog({ Bitmap({ name = "splashimage", image = image, autoscale = true, overlay }) })
    UpdateWindow()
    Pause(50)
    UpdateWindow()
    Pause(50)
  end
  if inMovie or ImageLoaded("splashimage") then
    while true do
      local msg = WaitForMessage(1)
      if not inMovie and GetTimer() > finish then
        DebugOut("timeout!")
        break
      end
      if msg ~= nil then
        if msg.type == kCloseWindow then
          DebugOut("message == kCloseWindow")
          break
        elseif msg.type == kModalClosed then
          if msg.name == serial then
            DebugOut("message == kModalClosed")
            break
          end
          gClosedWindows[msg.name] = true
        elseif msg.type == kPressAnyKey and not disableAbort then
          break
        end
      end
      if inMovie and not IsMoviePlaying() then
        break
      end
    end
  end
  if inMovie then
    StopMovie()
  end
  PopModal(serial)
end

-- ---------------------------------------------------------------------------
-- Small wrappers.

function GetString(key, a1, a2, a3, a4, a5)
  local function text(value)
    if value == nil or value == false then
      return ""
    end
    return tostring(value)
  end
  return _GetString(key, text(a1), text(a2), text(a3), text(a4), text(a5))
end

function SetBitmap(name, image, scale)
  _SetBitmap(name, image, scale or 1)
end

function SetState(key, value)
  if type(value) == "boolean" then
    value = value and 1 or 0
  end
  _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(key, button)
  if key and button then
    _RegisterHotkey(key, button)
  end
end

-- Each closure keeps its own arguments; the latest ones also stay in the
-- global args, as scripts read them there.
function GetClosure(f, ...)
  args = { ... }
  local captured = args
  return function() return f(toparams(captured)) end
end

function Load(list, options)
  _Load(list, options or "")
end

function Unload(list, options)
  _Unload(list, options or "")
end

function DelayedUnload(list, options)
  table.insert(pendingUnloads, { list, options })
end

function Flush()
  for _, entry in ipairs(pendingUnloads) do
    Unload(entry[1], entry[2])
  end
  pendingUnloads = {}
end

-- ---------------------------------------------------------------------------
-- Placeholders for a social-network and preferences service that this game
-- does not have.

local function nothing() end
local function zero() return 0 end

FB_SetState = nothing
Facebook_PostNewsStream = nothing
Facebook_PostPhoto = nothing
Facebook_FriendList = nothing
FBPauseAudio = nothing
Facebook_TriggerMedalPopup = nothing
Facebook_StartLogin = nothing
Facebook_UpdateLogin = nothing
Facebook_StopLogin = nothing
Facebook_StartLogout = nothing
Facebook_UpdateLogout = nothing
Facebook_StopLogout = nothing
Facebook_IsLoggedIn = nothing
Facebook_SaveCurrentUser = nothing
Facebook_LogoutCurrentUser = nothing
Facebook_RemoveRequest = nothing
SetGlobalIntPreference = nothing
CommitQueuedSaves = nothing
FB_GetScreenWidth = zero
FB_GetScreenHeight = zero
GetModalWindowTime = zero
GetGlobalIntPreference = zero
function FB_GetTopModalWindow() return "" end
function IsModalWindowOpen() return false end
function Facebook_IsVersionTwo() return false end
