-- The widget dialog of bench/window_widgets/dialog.lua drawn by LOVE: the
-- dialog file is read with builders of our own that note each widget's
-- place, size and pictures, and every frame draws the same 200 pictures,
-- each inside a scissor of its widget's rectangle: button faces (a toggle or
-- radio button that is on shows its "on" face), round buttons, images,
-- slider rails (caps and a stretched middle) with their thumb, and the texts
-- and edits' labels in a 14 pixel font, the link in its colour (laid out
-- once into text objects).
-- Frames are timed from one present to the next after a warm-up, for at
-- least 20 frames and 2 seconds, and the mean is printed as
-- "love widgets_frame_ms M fps F".
-- Arguments (after the folder): the demo tree (for ui/widgets/*.png) and the
-- dialog file.
local widgets = {}
local images = {}
local font
local FrameTimer = require("frame_timer")
local timer = FrameTimer.new(10, 2.0)

local function readImage(demo, name)
  if images[name] then return images[name] end
  local file = assert(io.open(demo .. "/" .. name .. ".png", "rb"))
  local bytes = file:read("*a")
  file:close()
  images[name] = love.graphics.newImage(love.filesystem.newFileData(bytes, name .. ".png"))
  return images[name]
end

-- The builders the dialog file calls: each answers a function, as the
-- engine's screen library does, that notes the widget when MakeDialog runs.
local function builder(kind)
  return function(t)
    return function()
      t.kind = kind
      widgets[#widgets + 1] = t
    end
  end
end

local function readDialog(path)
  kToggle, kRadio = 1, 2
  Button, Bitmap, Slider = builder("button"), builder("image"), builder("slider")
  Text, TextEdit = builder("text"), builder("edit")
  BeginGroup = function() return function() end end
  MakeDialog = function(t)
    for _, build in ipairs(t) do build() end
  end
  assert(loadfile(path))()
end

function love.load(args)
  local demo, dialog = args[1], args[2]
  readDialog(dialog)
  for _, w in ipairs(widgets) do
    if w.kind == "button" then
      local face = (w.on and w.graphics[4]) and w.graphics[2] or w.graphics[1]
      w.picture = readImage(demo, face)
      w.w, w.h = w.picture:getDimensions()
    elseif w.kind == "image" then
      w.picture = readImage(demo, w.image)
      w.w, w.h = w.picture:getDimensions()
    elseif w.kind == "slider" then
      w.top, w.mid, w.bot = readImage(demo, w.railtop), readImage(demo, w.railmid), readImage(demo, w.railbot)
      w.thumb = readImage(demo, w.sliderimage)
    elseif w.kind == "text" then
      w.shown = { { 1, 1, 1, 1 }, "Go ", { 0, 160 / 255, 1, 1 }, "there" }
    elseif w.kind == "edit" then
      w.shown = w.label
    end
  end
  font = love.graphics.newFont(14)
  -- The labels are laid out once, as the engine's texts are.
  for _, w in ipairs(widgets) do
    if w.shown then w.label = love.graphics.newText(font, w.shown) end
  end
  love.graphics.setBackgroundColor(0, 0, 0)
end

-- A rail along the slider's length: the caps at the ends, the middle
-- stretched between them; a horizontal rail is the vertical one turned.
local function drawSlider(w)
  local horizontal = w.w > w.h
  local length = horizontal and w.w or w.h
  local across = horizontal and w.h or w.w
  local topLength, botLength = w.top:getHeight(), w.bot:getHeight()
  local railWidth = w.mid:getWidth()
  love.graphics.push()
  love.graphics.translate(w.x, w.y)
  if horizontal then
    love.graphics.translate(0, across)
    love.graphics.rotate(-math.pi / 2)
  end
  local left = (across - railWidth) / 2
  love.graphics.draw(w.top, left, 0)
  love.graphics.draw(w.mid, left, topLength, 0, 1, (length - topLength - botLength) / w.mid:getHeight())
  love.graphics.draw(w.bot, left, length - botLength)
  local thumbLength = w.thumb:getHeight()
  local value = horizontal and w.value or 1 - w.value
  love.graphics.draw(w.thumb, (across - w.thumb:getWidth()) / 2, (length - thumbLength) * value)
  love.graphics.pop()
end

function love.draw()
  for _, w in ipairs(widgets) do
    love.graphics.setScissor(w.x, w.y, w.w, w.h)
    if w.picture then
      love.graphics.draw(w.picture, w.x, w.y)
    elseif w.kind == "slider" then
      drawSlider(w)
    else
      love.graphics.draw(w.label, w.x, w.y + (w.h - font:getHeight()) / 2)
    end
  end
  love.graphics.setScissor()
end

-- Called once per frame after the previous one was presented.
function love.update()
  local ms = timer:tick()
  if ms then
    io.write(string.format("love widgets_frame_ms %.3f fps %.1f widgets %d\n", ms, 1000 / ms, #widgets))
    io.flush()
    love.event.quit()
  end
end
