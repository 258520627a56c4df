/*
 * Holds the Lua library text that every particle script runs before an effect, together with the
 * chunk name and byte length used to load it. The text builds expression trees rather than
 * computing values. Operators on values and members become nodes of the form {cmd, params}.
 * Member:Init and member:Anim wrap a tree in an assign node, hand it to CompileParam, then append
 * the compiled code to the init or animation stream. Other helpers wrap literals as value vectors,
 * set the blend mode through SetRendererOption1, allocate a velocity member on first need, and
 * return rate and timeout closures.
 */
#include "core/particle/particle_library.h"

namespace TL50 {

// The name the library chunk is loaded under, so Lua error messages and tracebacks inside the
// library point at it.
const char kParticleLibraryChunkName[] = "particles.lua";

// An operator on a node and a plain number still reaches the metamethod of whichever operand has
// one, so 2 * pVelocity becomes a mul node with params {2, pVelocity}. The rate generator carries
// leftover milliseconds between calls: at 30 per second with 50 ms frames, the first call emits
// floor(1.5) = 1 and keeps 50 - 33 = 17 ms; the second has 67 ms, emits floor(2.01) = 2 and keeps
// 67 - 66 = 1 ms.
const char kParticleLibrarySource[] = R"LUA(
-- Blend modes, for SetBlendMode.
kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMultiplicative = 4
kBlendMode = "blendmode"

-- Expression nodes: { cmd = type name, params = arguments } with ValueMT.
ValueMT = {}

function CreateValue(name, args)
  t = setmetatable({ cmd = name, params = args }, ValueMT)
  return t
end

local function AddOperators(mt)
  mt.__add = function(a, b) return CreateValue("add", { a, b }) end
  mt.__sub = function(a, b) return CreateValue("sub", { a, b }) end
  mt.__mul = function(a, b) return CreateValue("mul", { a, b }) end
  mt.__div = function(a, b) return CreateValue("div", { a, b }) end
  mt.__lt = function(a, b) return CreateValue("lt", { a, b }) end
  mt.__le = function(a, b) return CreateValue("le", { a, b }) end
  mt.__unm = function(a) return CreateValue("unm", { a }) end
end

-- value[k]: component k (from 1) of a node or literal vector.
AddOperators(ValueMT)
ValueMT.__index = function(value, key)
  if type(key) == "number" then
    return CreateValue("vindex", { value, key })
  end
  return ValueMT[key]
end

-- Members: member[k] is component k of the member; member:Init(x) and
-- member:Anim(x) write x into the member once for every new particle or at
-- every update.
AddOperators(ParticleMemberMT)
ParticleMemberMT.__index = function(member, key)
  base, size = GetParticleMemberParts(member)
  if type(key) == "number" then
    return CreateValue("index", { base, key })
  end
  return ParticleMemberMT[key]
end

function ParticleMemberMT.Init(member, expression)
  base, size = GetParticleMemberParts(member)
  CompileParam(CreateValue("assign", { expression, base, size }))
  AccumulateInitStream()
end

function ParticleMemberMT.Anim(member, expression)
  base, size = GetParticleMemberParts(member)
  CompileParam(CreateValue("assign", { expression, base, size }))
  AccumulateAnimStream()
end

function fGreater(a, b) return fLess(b, a) end
function fGreaterEqual(a, b) return fLessEqual(b, a) end

-- A statement of its own in the animation program (Init as well).
function Init(statement)
  CompileParameters({ statement })
  AccumulateAnimStream()
end

function Anim(statement)
  CompileParameters({ statement })
  AccumulateAnimStream()
end

-- Compiles the arguments of a node in order; their dimensions, also left in
-- the global sizes (nested nodes fill tables of their own meanwhile).
function CompileParameters(list)
  local results = {}
  for i = 1, #list do
    results[i] = CompileParam(rawget(list, i))
  end
  sizes = results
  return results
end

function Spawn(n)
  CreateParticles(n)
  Create()
end

function Value(x) return setmetatable({ x }, ValueMT) end
function Vec2(x, y) return setmetatable({ x, y }, ValueMT) end
function Vec3(x, y, z) return setmetatable({ x, y, z }, ValueMT) end
function Color(r, g, b, a) return setmetatable({ r, g, b, a }, ValueMT) end

function SetBlendMode(mode)
  SetRendererOption1(kBlendMode, mode)
end

-- A rate function: called with (particles per second, milliseconds), the
-- number of particles to emit now, so that any frame rate averages the rate.
function NewParticleGenerator()
  local carried = 0
  local generator = function(perSecond, milliseconds)
    if not (perSecond > 0) then
      return 0
    end
    carried = carried + milliseconds
    local n = math.floor(carried / 1000 * perSecond)
    carried = carried - math.floor(n * 1000 / perSecond)
    return n
  end
  ParticlesPerSecond = generator
  return generator
end

-- A timeout function: called with the elapsed time, true once the time has
-- run out (on the call after the remaining time dropped below zero).
function NewTimeout(seconds)
  local remaining = seconds
  return function(dt)
    if remaining < 0 then
      return true
    end
    remaining = remaining - dt
    return false
  end
end

function SetTexture(name)
  _SetTexture(name)
end

function RequireVelocity()
  if not pVelocity then
    pVelocity = Allocate(2)
  end
end

-- The velocity grows by accel units per second along +y.
function SetUpGravity(accel)
  RequireVelocity()
  pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, accel)))
end

function Update() end

-- Tunable values: an effect editor may replace these.
function GUI_Slider(default) return default end
function GUI_Texture(default) return default end
function GUI_Select(default) return default end
function GUI_PickTexture(default) return default end
function GUI_ColorPick(r, g, b, a) return r, g, b, a end
function GUI_Graph(t) return t end
)LUA";

// Leaves out the terminating null that sizeof counts, so loaders get the byte count of the Lua
// text alone.
const size_t kParticleLibrarySourceLength = sizeof(kParticleLibrarySource) - 1;

}  // namespace TL50
