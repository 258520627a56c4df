-- The pick-up effect of a collected object: a short burst of golden sparks
-- from the object's centre (dLocus, where the object places it), flying out
-- and fading. It gives sparks for a quarter of a second only.

SetTexture("fx/dot.png")
SetBlendMode(kBlendAdditiveAlpha)

local life = 0.7
pAge = Allocate(1)
pVelocity = Allocate(2)
SetNumParticles(120)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(fRange(0, 6)))
pVelocity:Init(f2dRadius(fRange(40, 140)))
pScale:Init(fRange(0.4, 0.9))
pColor:Init(fHsl(fRange(Color(0.11, 0.8, 0.7, 1), Color(0.15, 1, 0.9, 1))))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fTimeScale(1))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, life / 4, 1, life, 0)))
Anim(fExpire(fLess(life, pAge)))

local rate = NewParticleGenerator()
local elapsed = 0

function Update(seconds)
  elapsed = elapsed + seconds
  if elapsed < 0.25 then CreateParticles(rate(400, seconds * 1000)) end
end
