// The operators of the script language.
#include "core/particle/functions/particle_functions.h"

namespace TL50 {

namespace {

// a op b per component, in place of a; b must have a's dimension.
template <class TOp>
bool PerComponent(TParticleArgs& args, TOp op) {
  // Both arguments sit back to back in the frame, so b starts n floats after a; the result
  // overwrites a and is pushed with a's dimension.
  if (args.count != 2) return false;
  const int32_t n = args.Dim(0);
  if (args.Dim(1) != n) return false;
  float* a = args.Arg(0);
  const float* b = a + n;
  for (int32_t i = 0; i < n; ++i) a[i] = op(a[i], b[i]);
  return args.PushResult(a, n);
}

// a op s for every component of a, s a single component.
template <class TOp>
bool ByScalar(TParticleArgs& args, TOp op) {
  // The scalar is the float right after a's n components; e.g. (2, 4) * 0.5 reads s = a[2] = 0.5
  // and gives (1, 2).
  if (args.count != 2 || args.Dim(1) != 1) return false;
  const int32_t n = args.Dim(0);
  float* a = args.Arg(0);
  const float s = a[n];
  for (int32_t i = 0; i < n; ++i) a[i] = op(a[i], s);
  return args.PushResult(a, n);
}

// Compares the first floats of two one-component arguments and pushes 1.0 when op holds, else 0.0;
// e.g. 2 < 3 gives 1.0.
template <class TOp>
bool Compare(TParticleArgs& args, TOp op) {
  if (args.count != 2 || args.Dim(0) != 1 || args.Dim(1) != 1) return false;
  const float* a = args.Arg(0);
  const float result = op(a[0], a[1]) ? 1.0f : 0.0f;
  return args.PushResult(&result, 1);
}

}  // namespace

// The result dimension is taken from argument 0, the one whose components each operator rewrites
// in place.
uint8_t FAdd::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FAdd::Evaluate(TParticleContext&, TParticleArgs& args) { return PerComponent(args, [](float a, float b) { return a + b; }); }

uint8_t FSub::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FSub::Evaluate(TParticleContext&, TParticleArgs& args) { return PerComponent(args, [](float a, float b) { return a - b; }); }

uint8_t FMul::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
// Scaling needs a one-component second argument, so a vector times a vector fails the step.
bool FMul::Evaluate(TParticleContext&, TParticleArgs& args) { return ByScalar(args, [](float a, float s) { return a * s; }); }

uint8_t FDiv::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
// A zero divisor gives infinities or NaN under IEEE rules rather than failing.
bool FDiv::Evaluate(TParticleContext&, TParticleArgs& args) { return ByScalar(args, [](float a, float s) { return a / s; }); }

uint8_t FUnm::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
// Negates each component of the single argument in place; any dimension is accepted.
bool FUnm::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count != 1) return false;
  const int32_t n = args.Dim(0);
  float* a = args.Arg(0);
  for (int32_t i = 0; i < n; ++i) a[i] = -a[i];
  return args.PushResult(a, n);
}

// Comparisons always report one component, matching the single 1.0 or 0.0 that Compare pushes.
uint8_t FLt::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FLt::Evaluate(TParticleContext&, TParticleArgs& args) { return Compare(args, [](float a, float b) { return a < b; }); }

uint8_t FLe::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FLe::Evaluate(TParticleContext&, TParticleArgs& args) { return Compare(args, [](float a, float b) { return a <= b; }); }

}  // namespace TL50
