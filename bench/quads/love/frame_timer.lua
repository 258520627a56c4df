-- How the LOVE benchmarks time frames (quads and sprites here, particles and
-- widgets through links to this file): tick() once a frame in love.update,
-- that is after the previous frame was presented. The first warmUp frames
-- are not timed (onStarted, when given, is called as the warm-up ends);
-- then, once at least 20 frames and the given seconds have passed, tick()
-- answers the mean milliseconds per frame, and nil until then.
local FrameTimer = {}
FrameTimer.__index = FrameTimer

function FrameTimer.new(warmUp, seconds, onStarted)
  return setmetatable({ warmUp = warmUp, seconds = seconds, onStarted = onStarted, frame = 0, frames = 0 },
                      FrameTimer)
end

function FrameTimer:tick()
  self.frame = self.frame + 1
  if self.frame == self.warmUp then
    self.started, self.frames = love.timer.getTime(), 0
    if self.onStarted then self.onStarted() end
  elseif self.started then
    self.frames = self.frames + 1
    local elapsed = love.timer.getTime() - self.started
    if self.frames >= 20 and elapsed >= self.seconds then return elapsed * 1000 / self.frames end
  end
  return nil
end

return FrameTimer
