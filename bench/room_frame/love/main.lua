-- The generated room of bench/room_frame/engine_room.cpp drawn by LOVE with
-- the same pictures at the same places: the 1024 x 768 background, the 60
-- pictures by layer (in listing order within a layer; the six animations'
-- frames stepped every frametime milliseconds of a 16 ms frame clock,
-- placed by their centres) and the cursor picture at the pointer. Frames
-- are timed from one present to the next after a warm-up of 120 frames, for
-- at least 20 frames and 2 seconds, and the mean printed as
-- "love room_frame_ms M fps F". Then the pick: at each of the room's 200
-- points the pictures are walked from the last listed to the first, each
-- one's pixel under the point read with ImageData:getPixel (alpha at least
-- 64 of 255 is a hit; an animation by its first frame), each pick timed;
-- printed as "love-pick room_pick_ms median M worst W hits H".
-- Argument (after the folder): the room's folder written by
-- "bench_engine_room --write".
local FrameTimer = require("frame_timer")
local RoomPictures = require("room_pictures")
local timer = FrameTimer.new(120, 2.0)
local layout
local background, cursor
local drawn = {}
local clock = 0

function love.load(args)
  local folder = args[1]
  layout = assert(loadfile(folder .. "/layout.lua"))()
  background = love.graphics.newImage(RoomPictures.fileData(folder, "background.png"))
  cursor = love.graphics.newImage(RoomPictures.fileData(folder, "cursor.png"))
  drawn = RoomPictures.load(folder, layout)
end

function love.draw()
  love.graphics.draw(background, 0, 0)
  local frame = math.floor(clock / layout.frametime) % layout.frames + 1
  for _, p in ipairs(drawn) do
    if p.animated then
      love.graphics.draw(p.image, p.quads[frame], p.x, p.y)
    else
      love.graphics.draw(p.image, p.x, p.y)
    end
  end
  love.graphics.draw(cursor, layout.pointer[1], layout.pointer[2])
end

-- The first picture, last listed first, whose pixel under the point is
-- opaque enough.
local function pick(x, y)
  local images = layout.images
  for i = #images, 1, -1 do
    local p = images[i]
    if x >= p.x and y >= p.y and x < p.x + p.w and y < p.y + p.h then
      local _, _, _, a = p.data:getPixel(x - p.x, y - p.y)
      if a >= 64 / 255 then return p.name end
    end
  end
  return nil
end

local function picks()
  local times, hits = {}, 0
  for _, point in ipairs(layout.picks) do
    local start = love.timer.getTime()
    if pick(point[1], point[2]) == "img01" then hits = hits + 1 end
    times[#times + 1] = (love.timer.getTime() - start) * 1000
  end
  table.sort(times)
  io.write(string.format("love-pick room_pick_ms median %.4f worst %.4f hits %d\n", times[#times / 2 + 1],
                         times[#times], hits))
end

-- Called once per frame after the previous one was presented.
function love.update()
  clock = clock + 16
  local ms = timer:tick()
  if ms then
    io.write(string.format("love room_frame_ms %.3f fps %.1f\n", ms, 1000 / ms))
    picks()
    io.flush()
    love.event.quit()
  end
end
