-- The HUD frame of bench/hud_frame/hud.lua drawn by LOVE with the same
-- pictures: ten quill buttons (the first in its rollover picture, since the
-- pointer rests on it), the tool tip centred on the pointer (the frame's
-- ends and its middle stretched under a 14 pixel text laid out once), the
-- full hint charge, LOVE's own particle system set up like the sparkle
-- (room for 200, 300 a second, a 0.9-second life, the dot at 0.3 to 0.7 of
-- its size within 14 pixels of the emitter, rising 25 pixels a second,
-- fading in over the first third and out over the last, additive) and the
-- cursor picture at the pointer. One 12 ms particle update a frame; frames
-- are timed from one present to the next after a warm-up of 120 frames, for
-- at least 20 frames and 2 seconds, and the mean printed as
-- "love hud_frame_ms M fps F live L".
-- Argument (after the folder): the demo tree.
local FrameTimer = require("frame_timer")
local timer = FrameTimer.new(120, 2.0)
local pointerX, pointerY = 100, 660
local images = {}
local quills = {}
local tip = {}
local system

local function readImage(demo, name)
  local file = assert(io.open(demo .. "/" .. name .. ".png", "rb"))
  local bytes = file:read("*a")
  file:close()
  images[name] = love.graphics.newImage(love.filesystem.newFileData(bytes, name .. ".png"))
  return images[name]
end

function love.load(args)
  local demo = args[1]
  for _, name in ipairs({ "ui/hud/quill_normal", "ui/hud/quill_rollover", "popups/left_tooltip",
                          "popups/middle_tooltip", "popups/right_tooltip", "ui/hud/hint_charge9", "cursor/cursor",
                          "fx/dot" }) do
    readImage(demo, name)
  end
  for i = 1, 10 do
    local column, row = (i - 1) % 5, math.floor((i - 1) / 5)
    quills[i] = { x = 40 + column * 140, y = 640 + row * 56,
                  image = images[i == 1 and "ui/hud/quill_rollover" or "ui/hud/quill_normal"] }
  end

  local font = love.graphics.newFont(14)
  tip.text = love.graphics.newText(font, "Open the journal")
  local left, middle = images["popups/left_tooltip"], images["popups/middle_tooltip"]
  tip.middleWidth = tip.text:getWidth()
  tip.width = left:getWidth() * 2 + tip.middleWidth
  tip.height = left:getHeight()
  tip.x, tip.y = pointerX - tip.width / 2, pointerY - tip.height / 2
  tip.scale = tip.middleWidth / middle:getWidth()

  local dot = images["fx/dot"]
  dot:setFilter("linear", "linear")
  system = love.graphics.newParticleSystem(dot, 200)
  system:setParticleLifetime(0.9, 0.9)
  system:setEmissionRate(300)
  system:setEmissionArea("ellipse", 14, 14)
  system:setSpeed(25, 25)
  system:setDirection(-math.pi / 2)
  system:setSpread(0)
  system:setSizes(0.5)
  system:setSizeVariation(0.4)
  system:setColors(1, 0.8, 0.4, 0, 1, 0.8, 0.4, 1, 1, 0.8, 0.4, 1, 1, 0.8, 0.4, 0)
  system:setPosition(512, 300)
  love.graphics.setBackgroundColor(0, 0, 0)
end

function love.draw()
  love.graphics.setBlendMode("alpha")
  for _, q in ipairs(quills) do love.graphics.draw(q.image, q.x, q.y) end
  love.graphics.draw(images["ui/hud/hint_charge9"], 900, 660)
  love.graphics.setBlendMode("add")
  love.graphics.draw(system)
  love.graphics.setBlendMode("alpha")
  local left, middle, right = images["popups/left_tooltip"], images["popups/middle_tooltip"],
                              images["popups/right_tooltip"]
  love.graphics.draw(left, tip.x, tip.y)
  love.graphics.draw(middle, tip.x + left:getWidth(), tip.y, 0, tip.scale, 1)
  love.graphics.draw(right, tip.x + left:getWidth() + tip.middleWidth, tip.y)
  love.graphics.setColor(0, 0, 0, 1)
  love.graphics.draw(tip.text, tip.x + left:getWidth(), tip.y + (tip.height - tip.text:getHeight()) / 2)
  love.graphics.setColor(1, 1, 1, 1)
  love.graphics.draw(images["cursor/cursor"], pointerX, pointerY)
end

-- Called once per frame after the previous one was presented.
function love.update()
  system:update(0.012)
  local ms = timer:tick()
  if ms then
    io.write(string.format("love hud_frame_ms %.3f fps %.1f live %d\n", ms, 1000 / ms, system:getCount()))
    io.flush()
    love.event.quit()
  end
end
