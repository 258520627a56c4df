-- The hidden-object room of bench/room_frame/engine_room_objects.cpp drawn by
-- LOVE with the same pictures at the same places: the background, the
-- pictures not yet collected by layer (the six animations stepped every
-- frametime milliseconds of a 16 ms frame clock), the flights (each
-- collected picture moves in a straight line from its place to the bottom
-- centre while it fades, alpha falling by 16 ms over 1.2 s plus half a
-- second per screen diagonal of the way; at alpha 0 it stays, drawn, one
-- more second), one particle system per flight set up like the pick-up
-- effect (room for 120, 400 a second for a quarter of a second, a
-- 0.7-second life, 40 to 140 pixels a second in every direction from within
-- 6 pixels of the picture's centre, which it follows; fading in over the
-- first quarter and out, additive; one 16 ms update a frame), the list's
-- panel, its 20 cells as 40 texts (each line's text in DejaVu Serif 16,
-- centred in its 200-pixel cell, over its black shadow one pixel down and
-- right; "(3) Lamps" in orange-red for a line of several objects, its count
-- falling as they are collected, the bare name for the last one), the
-- strike-out mark over each completed line, and the cursor picture.
-- Collections follow the engine's rule: during the 100 warm-up frames one
-- every 8 frames until ten fly, then each frame as many as flights have
-- landed (alpha 0), the next pictures of the engine's click order. After the warm-up
-- 240 frames are timed from one present to the next, and the mean printed
-- as "love room_objects_frame_ms M fps F flying_min N collected C".
-- No sound: the engine's pick-up sounds go to SDL's dummy driver.
-- Argument (after the folder): the room's folder written by
-- "bench_engine_room_objects --write".
local RoomPictures = require("room_pictures")
local layout
local background, cursor, panel, strike, dot
local drawn = {}
local template
local cells = {}
local lines = {}
local flights = {}
local clock, frame, nextClick = 0, 0, 1
local started, flyingMin, collected = nil, nil, 0
local target = { 512, 768 }
local diagonal = math.sqrt(1024 * 1024 + 768 * 768)
local several = { 0.9, 0.28, 0.01, 1 }

local function image(folder, name)
  return love.graphics.newImage(RoomPictures.fileData(folder, name))
end

local function lineLabel(line)
  local left = line.total - line.found
  if left > 1 then return string.format("(%d) %ss", left, line.noun) end
  return line.noun
end

local function setLine(line)
  local label = lineLabel(line)
  local cell = cells[line.slot + 1]
  cell.text:setf(label, cell.width, "center")
  cell.shadow:setf(label, cell.width, "center")
end

function love.load(args)
  local folder = args[1]
  layout = assert(loadfile(folder .. "/layout.lua"))()
  background = image(folder, "background.png")
  cursor = image(folder, "cursor.png")
  panel = image(folder, "list_panel.png")
  strike = image(folder, "strikeout.png")
  dot = image(folder, "dot.png")
  drawn = RoomPictures.load(folder, layout)
  for _, p in ipairs(layout.images) do
    if p.line then
      local line = lines[p.line]
      if not line then
        line = { noun = layout.nouns[p.line], total = 0, found = 0, slot = p.line - 1 }
        lines[p.line] = line
      end
      line.total = line.total + 1
    end
  end

  local list = layout.list
  local font = love.graphics.newFont(love.font.newRasterizer(RoomPictures.fileData("/", list.font), list.size))
  local width = math.floor((panel:getWidth() - 2 * list.offsetx) / list.columns)
  local height = math.floor(list.size * 1.1)
  for slot = 0, list.columns * list.rows - 1 do
    local column, row = math.floor(slot / list.rows), slot % list.rows
    cells[slot + 1] = { x = list.x + column * width + list.offsetx, y = list.y + row * height + list.offsettop,
                        width = width, text = love.graphics.newText(font), shadow = love.graphics.newText(font),
                        colour = { 1, 1, 1, 1 } }
    local cell = cells[slot + 1]
    cell.strikeX = cell.x + math.floor((width - strike:getWidth()) / 2)
    cell.strikeY = cell.y + math.floor((list.size - strike:getHeight()) / 2)
  end
  for _, line in pairs(lines) do
    if line.total > 1 then cells[line.slot + 1].colour = several end
    setLine(line)
  end

  dot:setFilter("linear", "linear")
  template = love.graphics.newParticleSystem(dot, 120)
  template:setEmissionRate(400)
  template:setEmitterLifetime(0.25)
  template:setParticleLifetime(0.7, 0.7)
  template:setEmissionArea("ellipse", 6, 6)
  template:setSpeed(40, 140)
  template:setSpread(2 * math.pi)
  template:setSizes(0.65)
  template:setSizeVariation(1)
  template:setColors(1, 0.85, 0.45, 0, 1, 0.85, 0.45, 1, 1, 0.85, 0.45, 0.67, 1, 0.85, 0.45, 0.33, 1, 0.85, 0.45, 0)
  template:stop()
end

local function flying()
  local count = 0
  for _, flight in ipairs(flights) do
    if flight.alpha > 0 then count = count + 1 end
  end
  return count
end

local function collect(p)
  p.collected = true
  local line = lines[p.line]
  line.found = line.found + 1
  if line.found < line.total then
    setLine(line)
  else
    line.struck = true
  end
  local distance = math.sqrt((target[1] - p.x) ^ 2 + (target[2] - p.y) ^ 2)
  local system = template:clone()
  system:start()
  flights[#flights + 1] = { picture = p, x = p.x, y = p.y, alpha = 1, fresh = true, done = 0, system = system,
                            fade = layout.fade.base + distance / diagonal * layout.fade.perscreen }
  collected = collected + 1
end

local function stepFlights()
  local kept = {}
  for _, flight in ipairs(flights) do
    flight.system:update(0.016)
    if flight.fresh then
      flight.fresh = false
    else
      local p = flight.picture
      flight.alpha = math.max(flight.alpha - 0.016 / flight.fade, 0)
      flight.x = math.floor(flight.alpha * p.x + (1 - flight.alpha) * target[1])
      flight.y = math.floor(flight.alpha * p.y + (1 - flight.alpha) * target[2])
      if flight.alpha <= 0 then flight.done = flight.done + 0.016 end
    end
    if flight.done < layout.fade.hideafter then kept[#kept + 1] = flight end
  end
  flights = kept
end

function love.update()
  clock = clock + 16
  local wanted = 0
  if frame >= layout.warmup then
    wanted = layout.flights - flying()
  elseif frame % layout.stagger == 0 and flying() < layout.flights then
    wanted = 1
  end
  for _ = 1, wanted do
    if nextClick > #layout.order then break end
    collect(layout.images[layout.order[nextClick]])
    nextClick = nextClick + 1
  end
  if frame >= layout.warmup then flyingMin = math.min(flyingMin or layout.flights, flying()) end
  stepFlights()
  frame = frame + 1
  if frame == layout.warmup then
    started = love.timer.getTime()
  elseif frame == layout.warmup + layout.timed + 1 then
    local ms = (love.timer.getTime() - started) * 1000 / layout.timed
    io.write(string.format("love room_objects_frame_ms %.3f fps %.1f flying_min %d collected %d\n", ms, 1000 / ms,
                           flyingMin, collected))
    io.flush()
    love.event.quit()
  end
end

function love.draw()
  love.graphics.setColor(1, 1, 1, 1)
  love.graphics.draw(background, 0, 0)
  local step = math.floor(clock / layout.frametime) % layout.frames + 1
  for _, p in ipairs(drawn) do
    if p.animated then
      love.graphics.draw(p.image, p.quads[step], p.x, p.y)
    elseif not p.collected then
      love.graphics.draw(p.image, p.x, p.y)
    end
  end
  for _, flight in ipairs(flights) do
    love.graphics.setColor(1, 1, 1, flight.alpha)
    love.graphics.draw(flight.picture.image, flight.x, flight.y)
  end
  love.graphics.setColor(1, 1, 1, 1)
  love.graphics.setBlendMode("add")
  for _, flight in ipairs(flights) do
    love.graphics.draw(flight.system, flight.x + flight.picture.w / 2, flight.y + flight.picture.h / 2)
  end
  love.graphics.setBlendMode("alpha")
  love.graphics.draw(panel, layout.list.x, layout.list.y)
  for _, cell in ipairs(cells) do
    love.graphics.setColor(0, 0, 0, 1)
    love.graphics.draw(cell.shadow, cell.x + 1, cell.y + 1)
    love.graphics.setColor(cell.colour)
    love.graphics.draw(cell.text, cell.x, cell.y)
  end
  love.graphics.setColor(1, 1, 1, 1)
  for _, line in pairs(lines) do
    if line.struck then
      local cell = cells[line.slot + 1]
      love.graphics.draw(strike, cell.strikeX, cell.strikeY)
    end
  end
  love.graphics.draw(cursor, layout.pointer[1], layout.pointer[2])
end
