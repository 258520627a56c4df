-- The objects room in LOVE: the 1024 x 768 window of the room benchmarks,
-- no vsync, no sound.
function love.conf(t)
  t.window.title = "LOVE objects room"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
end
