-- The demo effect: a fountain of soft dots thrown up from the emitter, falling
-- back under gravity, shrinking and fading out over their life. It streams
-- for a few seconds, then ends once the last dot has faded.
--
-- Tunable from outside: DemoParticles (room for particles), DemoRate
-- (particles per second), DemoLife (seconds a dot lives) and DemoSeconds (how
-- long it streams).

SetTexture("fx/dot.png")
SetBlendMode(kBlendAdditiveAlpha)

local life = GUI_Slider(DemoLife or 1.6)
pAge = Allocate(1)
SetNumParticles(GUI_Slider(DemoParticles or 1500))
SetUpGravity(GUI_Slider(320))

-- Born around the emitter (dLocus when the owner publishes one), thrown
-- upwards and outwards, in warm hues.
local origin = dLocus or Vec2(400, 300)
pPosition:Init(origin + f2dRadius(fRange(0, 6)))
pVelocity:Init(f2dRadius(fRange(30, 140)) + Vec2(0, -240))
pScale:Init(fRange(0.7, 1.3))
pColor:Init(fHsl(fRange(Color(0.02, 0.9, 0.55, 1), Color(0.14, 1, 0.7, 1))))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fTimeScale(1))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, life / 2, 1, life / 2, 0)))
pUp:Anim(Vec2(0, -1) * fFade(pAge, 1, life, 0.4))
Anim(fExpire(fLess(life, pAge)))

local rate = NewParticleGenerator()
local streaming = NewTimeout(GUI_Slider(DemoSeconds or 6))

function Update(seconds)
  if not streaming(seconds) then
    CreateParticles(rate(GUI_Slider(DemoRate or 600), seconds * 1000))
  elseif GetParticleCount() == 0 then
    Done()
  end
end
