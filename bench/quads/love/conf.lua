-- The drawing benchmarks in LOVE (quads and sprites here, particles through
-- a link to this file): the 1024 x 768 window of quad_scene.h and
-- particle_scene.h, no vsync, no sound.
function love.conf(t)
  t.window.title = "LOVE benchmark"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
end
