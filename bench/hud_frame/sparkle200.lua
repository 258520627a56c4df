-- The demo's sparkle (fx/sparkle.lua) fed fast enough to keep its 200
-- particles live: 300 a second for a 0.9-second life.
SetTexture("fx/dot.png")
SetBlendMode(kBlendAdditiveAlpha)

local life = 0.9
pAge = Allocate(1)
SetNumParticles(200)

local origin = dLocus or Vec2(400, 300)
pPosition:Init(origin + f2dRadius(fRange(0, 14)))
pScale:Init(fRange(0.3, 0.7))
pColor:Init(fHsl(fRange(Color(0.10, 0.6, 0.75, 1), Color(0.16, 1, 0.9, 1))))

pPosition:Anim(pPosition + fTimeScale(Vec2(0, -25)))
pAge:Anim(pAge + fTimeScale(1))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, life / 3, 1, life * 2 / 3, 0)))
Anim(fExpire(fLess(life, pAge)))

local rate = NewParticleGenerator()

function Update(seconds)
  CreateParticles(rate(300, seconds * 1000))
end
