-- The quad benchmark in LOVE: the window of quad_scene.h, no vsync, no sound.
function love.conf(t)
  t.window.title = "LOVE quads"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
end
