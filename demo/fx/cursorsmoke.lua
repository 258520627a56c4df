-- The smoke that trails the cursor while too many misclicks confuse it:
-- grey puffs drifting up from the emitter, growing and fading. It streams
-- for as long as the confusion lasts.

SetTexture("fx/dot.png")
SetBlendMode(kBlendAdditiveAlpha)

local life = 1.2
pAge = Allocate(1)
SetNumParticles(240)

local origin = dLocus or Vec2(400, 300)
pPosition:Init(origin + f2dRadius(fRange(0, 8)))
pScale:Init(fRange(0.6, 1.1))
pColor:Init(fHsl(fRange(Color(0.08, 0.05, 0.55, 0.7), Color(0.1, 0.1, 0.75, 0.9))))

pPosition:Anim(pPosition + fTimeScale(Vec2(0, -40)))
pAge:Anim(pAge + fTimeScale(1))
pScale:Anim(pScale + fTimeScale(0.8))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0.8, life, 0)))
Anim(fExpire(fLess(life, pAge)))

local rate = NewParticleGenerator()

function Update(seconds)
  CreateParticles(rate(90, seconds * 1000))
end
