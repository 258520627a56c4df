-- The scene of bench/particles_gl/particle_scene.h drawn by LOVE's own
-- particle system set up like the demo effect: room for 10,000, 6,250 a
-- second, a 1.6-second life, the same 16 x 16 soft dot (drawn here as the
-- build's particle_dot draws it), thrown up at about 240 pixels a second
-- with 30 to 140 of spread, gravity 320, shrinking from 1 to 0.4, warm
-- colours fading out over the second half of the life, additive blending.
-- One 12 ms update a frame; frames are timed from one present to the next
-- after two lives of warm-up and the mean printed in milliseconds.
local step, life, room, rate = 0.012, 1.6, 10000, 6250
local system
local FrameTimer = require("frame_timer")
local warmUp = math.floor(2 * life / step)
local liveAfterWarmUp = 0

function love.load()
  local size = 16
  local data = love.image.newImageData(size, size)
  local centre = size / 2
  data:mapPixel(function(x, y)
    local r = math.sqrt((x + 0.5 - centre) ^ 2 + (y + 0.5 - centre) ^ 2) / centre
    local t = r >= 1 and 0 or 1 - r
    return 1, 1, 1, t * t * (3 - 2 * t)
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
  system = love.graphics.newParticleSystem(image, room)
  system:setParticleLifetime(life, life)
  system:setEmissionRate(rate)
  system:setEmissionArea("ellipse", 6, 6)
  system:setDirection(-math.pi / 2)
  system:setSpread(math.pi / 2)
  system:setSpeed(200, 320)
  system:setLinearAcceleration(0, 320, 0, 320)
  system:setSizes(1, 0.4)
  system:setSizeVariation(0.3)
  system:setColors(1, 0.6, 0.2, 1, 1, 0.6, 0.2, 1, 1, 0.6, 0.2, 0)
  system:setPosition(512, 420)
  love.graphics.setBackgroundColor(0, 0, 0)
end

function love.draw()
  love.graphics.setBlendMode("add")
  love.graphics.draw(system)
end

-- Called once per frame after the previous one was presented.
local timer = FrameTimer.new(warmUp, 2.0, function() liveAfterWarmUp = system:getCount() end)
function love.update()
  system:update(step)
  local ms = timer:tick()
  if ms then
    io.write(string.format("love particle_frame_ms %.3f fps %.1f live %d %d\n", ms, 1000 / ms,
                           liveAfterWarmUp, system:getCount()))
    io.flush()
    love.event.quit()
  end
end
