-- The scene of bench/quads/quad_scene.h drawn by LOVE: an empty frame, then
-- 10,000 quads of 32 x 32 pixels from one 32 x 32 texture with alpha, each
-- drawn with love.graphics.draw (LOVE batches them itself). Frames are timed
-- from one present to the next after a warm-up; the means are printed in
-- milliseconds.
local width, height, count, size = 1024, 768, 10000, 32
local image
local phase, frame, started, frames = "empty", 0, nil, 0
local results = {}

local function position(i, f)
  local hash = (i * 2654435761) % 4294967296
  local x = math.floor(hash / 256) % (width - size) + (f + i) % 7
  local y = math.floor(hash / 1048576) % (height - size) + (f + i) % 5
  return x, y
end

function love.load()
  local data = love.image.newImageData(size, size)
  local centre = (size - 1) / 2
  data:mapPixel(function(x, y)
    local dx, dy = (x - centre) / centre, (y - centre) / centre
    local alpha = math.max(0, 1 - (dx * dx + dy * dy))
    return 1, 1, 1, alpha
  end)
  image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
  love.graphics.setBackgroundColor(0.1, 0.2, 0.3)
end

function love.draw()
  if phase == "quads" then
    for i = 0, count - 1 do
      local x, y = position(i, frame)
      love.graphics.draw(image, x, y)
    end
  end
end

-- Called once per frame after the previous one was presented.
function love.update()
  frame = frame + 1
  if frame == 10 then
    started, frames = love.timer.getTime(), 0
  elseif started then
    frames = frames + 1
    local elapsed = love.timer.getTime() - started
    if frames >= 20 and elapsed >= 1.0 then
      results[phase] = elapsed * 1000 / frames
      if phase == "empty" then
        phase, frame, started = "quads", 0, nil
      else
        io.write(string.format("love empty_frame_ms %.3f quads_frame_ms %.3f\n",
                               results.empty, results.quads))
        io.flush()
        love.event.quit()
      end
    end
  end
end
