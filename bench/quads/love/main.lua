-- The scene of bench/quads/quad_scene.h drawn by LOVE: an empty frame, then
-- 10,000 quads of 32 x 32 pixels from one 32 x 32 texture with alpha, each
-- drawn with love.graphics.draw (LOVE batches them itself). Frames are timed
-- from one present to the next after a warm-up; the means are printed in
-- milliseconds.
-- Arguments (after the folder): a number replaces the count; "checker" draws
-- a checker of 8 x 8 squares (one square half-transparent) at fixed places,
-- the sprite benchmark's scene; "sheet=PATH" draws instead the frames of
-- that sheet of eight 32 x 32 frames, each quad looping through them at 100
-- ms a frame at a phase of its own.
local width, height, count, size = 1024, 768, 10000, 32
local image
local checker, quads = false, nil
local FrameTimer = require("frame_timer")
local phase = "empty"
local timer = FrameTimer.new(10, 1.0)
local results = {}

local function position(i, f)
  local hash = (i * 2654435761) % 4294967296
  local x = math.floor(hash / 256) % (width - size) + (f + i) % 7
  local y = math.floor(hash / 1048576) % (height - size) + (f + i) % 5
  return x, y
end

local function readSheet(path)
  local file = assert(io.open(path, "rb"))
  local bytes = file:read("*a")
  file:close()
  local sheet = love.graphics.newImage(love.filesystem.newFileData(bytes, "sheet.png"))
  quads = {}
  for i = 0, 7 do
    quads[i] = love.graphics.newQuad(i * size, 0, size, size, sheet:getDimensions())
  end
  return sheet
end

function love.load(args)
  local sheetPath
  for _, value in ipairs(args or {}) do
    if tonumber(value) then count = tonumber(value) end
    if value == "checker" then checker = true end
    if value:sub(1, 6) == "sheet=" then sheetPath = value:sub(7) end
  end
  local data = love.image.newImageData(size, size)
  local centre = (size - 1) / 2
  data:mapPixel(function(x, y)
    if checker then
      if (math.floor(x / 8) + math.floor(y / 8)) % 2 == 0 then return 240 / 255, 224 / 255, 192 / 255, 1 end
      return 32 / 255, 64 / 255, 160 / 255, 128 / 255
    end
    local dx, dy = (x - centre) / centre, (y - centre) / centre
    local alpha = math.max(0, 1 - (dx * dx + dy * dy))
    return 1, 1, 1, alpha
  end)
  image = love.graphics.newImage(data)
  if sheetPath then
    checker = true
    image = readSheet(sheetPath)
  end
  image:setFilter("linear", "linear")
  love.graphics.setBackgroundColor(0.1, 0.2, 0.3)
end

function love.draw()
  if phase == "quads" and quads then
    local now = love.timer.getTime() * 1000
    for i = 0, count - 1 do
      local x, y = position(i, 0)
      love.graphics.draw(image, quads[math.floor((now + (i % 8) * 100) / 100) % 8], x, y)
    end
  elseif phase == "quads" then
    for i = 0, count - 1 do
      local x, y = position(i, checker and 0 or timer.frame)
      love.graphics.draw(image, x, y)
    end
  end
end

-- Called once per frame after the previous one was presented.
function love.update()
  local ms = timer:tick()
  if ms then
    results[phase] = ms
    if phase == "empty" then
      phase, timer = "quads", FrameTimer.new(10, 1.0)
    else
      io.write(string.format("love empty_frame_ms %.3f quads_frame_ms %.3f\n",
                             results.empty, results.quads))
      io.flush()
      love.event.quit()
    end
  end
end
