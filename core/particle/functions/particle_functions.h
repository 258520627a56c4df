// The particle functions of the script language: operators, value types and
// the steps that read and write particle records.
//
// Common rules: the arguments are the frame's entries; a function answers
// false (pushing nothing) when their count or a required dimension does not
// match. Per-component partners must have the first argument's dimension.
// Numbers used as integers are truncated toward zero. All arithmetic is in
// single precision; division by zero follows IEEE arithmetic.
//
// Main thread only. The cycle functions keep a counter per function object
// (all particles of a program share it) and the random functions draw from
// the shared particle generator.
#pragma once

#include <cstdint>

#include "core/particle/particle_function.h"

namespace TL50 {

// Declares a function class with its class name and result dimension rule.
#define TL50_PARTICLE_FUNCTION(Name)                                                   \
  class Name : public TParticleFunctionClass<Name> {                                   \
   public:                                                                             \
    const char* GetClassName() const override { return #Name; }                        \
    uint8_t GetResultDimension(int32_t argCount, const uint8_t* dims) const override;  \
    bool Evaluate(TParticleContext& context, TParticleArgs& args) override;            \
  }

// Operators: a + b, a - b (same dimensions), a * s, a / s (s one component),
// -a, and the comparisons a < b, a <= b of single components (1.0 or 0.0).
TL50_PARTICLE_FUNCTION(FAdd);
TL50_PARTICLE_FUNCTION(FSub);
TL50_PARTICLE_FUNCTION(FMul);
TL50_PARTICLE_FUNCTION(FDiv);
TL50_PARTICLE_FUNCTION(FUnm);
TL50_PARTICLE_FUNCTION(FLt);
TL50_PARTICLE_FUNCTION(FLe);

// fTimeScale(v): v times the update's seconds (0 while initialising).
TL50_PARTICLE_FUNCTION(FTimeScale);
// fAge(): the update's milliseconds.
TL50_PARTICLE_FUNCTION(FAge);
// fExpire(c): c not 0 marks the particle for removal after the animation
// program (pushes 1.0), else pushes 0.0.
TL50_PARTICLE_FUNCTION(FExpire);
// fVec(...): the first count floats of its 1 to 4 arguments as one vector;
// reports dimension 1 whatever the count.
TL50_PARTICLE_FUNCTION(FVec);
// fRange(a, b): a + r (b - a) per component, r uniform in [0, 1).
TL50_PARTICLE_FUNCTION(FRange);
// fPick(...): one of its arguments, chosen uniformly.
TL50_PARTICLE_FUNCTION(FPick);
// fSelect(i, a0, a1, ...): argument a(trunc(i)); false when there is none.
TL50_PARTICLE_FUNCTION(FSelect);
// fFade(t, x0, d1, x1, ..., dk, xk): piecewise-linear key values over t, with
// t clamped to 0 from below; after the last duration the last value.
TL50_PARTICLE_FUNCTION(FFade);
// fHsl(c): the colour of (hue, saturation, lightness, alpha).
TL50_PARTICLE_FUNCTION(FHSL);
// fAlpha(colour, alpha): the colour's first three components and alpha.
TL50_PARTICLE_FUNCTION(FAlpha);
// fDistance(a, b): the Euclidean distance.
TL50_PARTICLE_FUNCTION(FDistance);
// f2dRadius(r [, v]): (r cos w, r sin w), w uniform in [0, 2 pi). The
// optional second argument must have two components; it does not change the
// result.
TL50_PARTICLE_FUNCTION(F2dRadius);
// f2dRotation(w): (cos w, sin w), w in radians.
TL50_PARTICLE_FUNCTION(F2dRotation);
// fDebug(...): logs "Particle Values: " and the arguments; leaves nothing.
TL50_PARTICLE_FUNCTION(FDebug);

// Record access. "assign" (value, base, size) writes the value into the
// record from float base on; "index" (base, key) reads component key
// (from 1) of a member or of a published function (negative base);
// "vindex" (value, key) reads component key of a value; "newindex"
// (base, key, value) writes one float of a member. Writes and reads stay
// inside the record: anything else fails the step.
TL50_PARTICLE_FUNCTION(FAssign);
TL50_PARTICLE_FUNCTION(FIndex);
TL50_PARTICLE_FUNCTION(FVIndex);
TL50_PARTICLE_FUNCTION(FNewIndex);

#undef TL50_PARTICLE_FUNCTION

// fOpenCycle(a, b, n) and fClosedCycle(a, b, n): the first components
// stepped from a towards b by the count of this step's evaluations; the
// open cycle has n values and never reaches b, the closed one ends on b.
class TCycleFunction : public TParticleFunction {
 public:
  uint8_t GetResultDimension(int32_t argCount, const uint8_t* dims) const override;

 protected:
  bool Step(TParticleArgs& args, bool closed);

 private:
  int32_t mCount = 0;
};

class FOpenCycle : public TParticleFunctionClass<FOpenCycle, TCycleFunction> {
 public:
  const char* GetClassName() const override { return "FOpenCycle"; }
  bool Evaluate(TParticleContext&, TParticleArgs& args) override { return Step(args, false); }
};

class FClosedCycle : public TParticleFunctionClass<FClosedCycle, TCycleFunction> {
 public:
  const char* GetClassName() const override { return "FClosedCycle"; }
  bool Evaluate(TParticleContext&, TParticleArgs& args) override { return Step(args, true); }
};

// A literal value of N components.
template <int N>
class FPush : public TParticleFunction {
 public:
  explicit FPush(const float* values) {
    for (int i = 0; i < N; ++i) mValues[i] = values[i];
  }
  uint8_t GetResultDimension(int32_t, const uint8_t*) const override { return N; }
  bool Evaluate(TParticleContext&, TParticleArgs& args) override { return args.PushResult(mValues, N); }
  const float* GetValues() const { return mValues; }

 private:
  float mValues[N];
};

// The value of a member handle: the member's floats, or the result of the
// published function a negative base names.
class FGetParticleParam : public TParticleFunction {
 public:
  FGetParticleParam(int32_t base, int32_t size) : mBase(base), mSize(size) {}
  uint8_t GetResultDimension(int32_t, const uint8_t*) const override { return uint8_t(mSize); }
  bool Evaluate(TParticleContext& context, TParticleArgs& args) override;
  int32_t GetBase() const { return mBase; }
  int32_t GetSize() const { return mSize; }

 private:
  int32_t mBase;
  int32_t mSize;
};

// fFade's value over its argCount arguments, arg(i) the floats of argument
// i (t, x0, d1, x1, ...), each key value n floats, into out. Every float of a
// key is read before the same float of out is written, so out may lie where
// the arguments start.
template <class TArgument>
void FadeValue(int32_t argCount, int32_t n, TArgument arg, float* out) {
  const int32_t keys = argCount / 2;  // x0 .. x(keys - 1)
  float t = arg(0)[0];
  if (t < 0.0f) t = 0.0f;
  int32_t key = 0;
  while (key + 1 < keys) {
    const float duration = arg(2 * key + 2)[0];
    if (!(t >= duration)) break;
    t -= duration;
    ++key;
  }
  const float* value = arg(2 * key + 1);
  if (key + 1 >= keys) {
    for (int32_t i = 0; i < n; ++i) out[i] = value[i];
    return;
  }
  const float fraction = t / arg(2 * key + 2)[0];
  const float* next = arg(2 * key + 3);
  for (int32_t i = 0; i < n; ++i) out[i] = value[i] + fraction * (next[i] - value[i]);
}

// The float as an integer (truncated toward zero), or false when it is NaN
// or out of the int32_t range.
inline bool TruncateToInt(float value, int32_t* out) {
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return false;
  *out = int32_t(value);
  return true;
}

}  // namespace TL50
