-- The particle benchmark in LOVE: the window of particle_scene.h, no vsync,
-- no sound.
function love.conf(t)
  t.window.title = "LOVE particles"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
end
