// The value types of the script language.
#include <cmath>

#include "core/base/color.h"
#include "core/particle/functions/particle_functions.h"
#include "core/particle/particle_random.h"

namespace TL50 {

namespace {

// A full turn in radians, scaling f2dRadius's uniform draw into an angle.
constexpr float kTwoPi = 6.2831853071795864f;

}  // namespace

uint8_t FTimeScale::GetResultDimension(int32_t argCount, const uint8_t* dims) const {
  return DimOf(argCount, dims, 0);
}
bool FTimeScale::Evaluate(TParticleContext& context, TParticleArgs& args) {
  if (args.count != 1) return false;
  const int32_t n = args.Dim(0);
  // Elapsed milliseconds become seconds, so a rate per second scales to one update; e.g. 250 ms
  // turns (4, 8) into (1, 2).
  const float seconds = float(context.elapsed) / 1000.0f;
  float* v = args.Arg(0);
  for (int32_t i = 0; i < n; ++i) v[i] *= seconds;
  return args.PushResult(v, n);
}

uint8_t FAge::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FAge::Evaluate(TParticleContext& context, TParticleArgs& args) {
  if (args.count != 0) return false;
  // Unlike fTimeScale, this is the raw millisecond count, not seconds.
  const float age = float(context.elapsed);
  return args.PushResult(&age, 1);
}

uint8_t FExpire::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FExpire::Evaluate(TParticleContext& context, TParticleArgs& args) {
  if (args.count != 1 || args.Dim(0) != 1) return false;
  float result = 0.0f;
  // Any nonzero value clears alive, NaN included since NaN compares unequal to 0; the animation
  // loop removes the record after its plan finishes.
  if (args.Arg(0)[0] != 0.0f) {
    context.alive = false;
    result = 1.0f;
  }
  return args.PushResult(&result, 1);
}

uint8_t FVec::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FVec::Evaluate(TParticleContext&, TParticleArgs& args) {
  const int32_t n = args.count;
  // The argument count sets the vector size, and the floats are taken straight across argument
  // boundaries; e.g. fVec(x, y) with two scalars gives (x, y), while a 3-vector and a scalar give
  // the 3-vector's first two floats.
  if (n < 1 || n > 4 || args.FloatsFrom(0) < n) return false;
  return args.PushResult(args.Arg(0), n);
}

uint8_t FRange::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FRange::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count != 2) return false;
  const int32_t n = args.Dim(0);
  if (args.Dim(1) != n) return false;
  TRandom& random = GetParticleRandom();
  float* a = args.Arg(0);
  const float* b = a + n;
  // Each component draws its own r, so components vary independently; e.g. a = 2, b = 6 and r =
  // 0.25 give 3.
  for (int32_t i = 0; i < n; ++i) a[i] += ParticleRandomUnit(random) * (b[i] - a[i]);
  return args.PushResult(a, n);
}

uint8_t FPick::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FPick::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count < 1) return false;
  // Scales a draw by the argument count and truncates; an index that reaches the count is refused.
  const int32_t chosen = int32_t(GetParticleRandom().NextDouble() * args.count);
  if (chosen >= args.count) return false;
  return args.PushResult(args.Arg(chosen), args.Dim(chosen));
}

uint8_t FSelect::GetResultDimension(int32_t argCount, const uint8_t* dims) const {
  return DimOf(argCount, dims, 0);
}
bool FSelect::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count < 2 || args.Dim(0) < 1) return false;
  int32_t index = 0;
  // Indices count from 0 over the arguments after i, so fSelect(1, a, b) gives b and fSelect(2, a,
  // b) fails.
  if (!TruncateToInt(args.Arg(0)[0], &index) || index < 0 || index >= args.count - 1) return false;
  return args.PushResult(args.Arg(1 + index), args.Dim(1 + index));
}

uint8_t FFade::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 1); }
bool FFade::Evaluate(TParticleContext&, TParticleArgs& args) {
  // Arguments: t, x0, then pairs of a duration and a key value.
  const int32_t count = args.count;
  // An even count holds t and x0 plus whole duration/value pairs; every duration must be one
  // float, and every key value must match x0's dimension.
  if (count < 2 || count % 2 != 0 || args.Dim(0) != 1) return false;
  const int32_t n = args.Dim(1);
  const int32_t keys = count / 2;  // x0 .. x(keys - 1)
  for (int32_t k = 1; k < keys; ++k) {
    if (args.Dim(2 * k) != 1 || args.Dim(2 * k + 1) != n) return false;
  }
  // The result overwrites t and x0 only after both keys are read.
  float result[255];
  // A dimension fits a uint8_t, so 255 floats hold any key value. E.g. t 1.5, x0 0, d1 1, x1 10,
  // d2 2, x2 20: the first duration is used up, leaving 0.5, which is a quarter of d2, so the
  // result is 12.5.
  FadeValue(count, n, [&](int32_t i) { return args.Arg(i); }, result);
  return args.PushResult(result, n);
}

uint8_t TCycleFunction::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool TCycleFunction::Step(TParticleArgs& args, bool closed) {
  if (args.count != 3) return false;
  const int32_t n = args.Dim(0);
  // Only the first components of a and b are used, though their dimensions must match and be at
  // least 1.
  if (n < 1 || args.Dim(1) != n || args.Dim(2) != 1) return false;
  const float a = args.Arg(0)[0];
  const float b = args.Arg(1)[0];
  const float steps = args.Arg(2)[0];
  // The open cycle divides by n and the closed one by n - 1; with a 0, b 1 and n 4, the open cycle
  // yields 0, 0.25, 0.5, 0.75 and the closed one 0, 1/3, 2/3, 1 before the counter wraps.
  const float result = a + (float(mCount) / (closed ? steps - 1.0f : steps)) * (b - a);
  // The counter returns to 0 once the next value would be the n-th, and every particle using this
  // function object shares it.
  if (float(mCount + 1) < steps) {
    ++mCount;
  } else {
    mCount = 0;
  }
  return args.PushResult(&result, 1);
}

uint8_t FHSL::GetResultDimension(int32_t argCount, const uint8_t* dims) const { return DimOf(argCount, dims, 0); }
bool FHSL::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count != 1) {
    ReportOnce(TString::Format("fHsl: Wrong number of parameters. Expecting 1, found %d", args.count), __LINE__,
               __FILE__);
    return false;
  }
  // A colour value has four components: hue, saturation, lightness and alpha go to HslToRgb in
  // that order.
  if (args.Dim(0) != 4) {
    ReportOnce("fHsl: Parameter not a Color() value", __LINE__, __FILE__);
    return false;
  }
  const float* hsl = args.Arg(0);
  const TColor color = HslToRgb(hsl[0], hsl[1], hsl[2], hsl[3]);
  const float result[4] = {color.r, color.g, color.b, color.a};
  return args.PushResult(result, 4);
}

uint8_t FAlpha::GetResultDimension(int32_t, const uint8_t*) const { return 4; }
bool FAlpha::Evaluate(TParticleContext&, TParticleArgs& args) {
  // Only the colour's first three components and the alpha argument's first float are used, so a
  // 3- or 4-component colour works.
  if (args.count != 2 || args.Dim(0) < 3 || args.Dim(1) < 1) return false;
  const float* colour = args.Arg(0);
  const float result[4] = {colour[0], colour[1], colour[2], args.Arg(1)[0]};
  return args.PushResult(result, 4);
}

uint8_t FDistance::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FDistance::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count != 2) return false;
  const int32_t n = args.Dim(0);
  if (args.Dim(1) != n) return false;
  const float* a = args.Arg(0);
  const float* b = a + n;
  float sum = 0.0f;
  // The square root of the summed squared differences; e.g. (0, 0) and (3, 4) give 5.
  for (int32_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  const float distance = std::sqrt(sum);
  return args.PushResult(&distance, 1);
}

uint8_t F2dRadius::GetResultDimension(int32_t, const uint8_t*) const { return 2; }
bool F2dRadius::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count < 1 || args.count > 2 || args.Dim(0) != 1) return false;
  // The optional second argument is only checked for having two components.
  if (args.count == 2 && args.Dim(1) != 2) return false;
  const float r = args.Arg(0)[0];
  const float w = kTwoPi * ParticleRandomUnit(GetParticleRandom());
  const float result[2] = {r * std::cos(w), r * std::sin(w)};
  return args.PushResult(result, 2);
}

uint8_t F2dRotation::GetResultDimension(int32_t, const uint8_t*) const { return 2; }
bool F2dRotation::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count != 1 || args.Dim(0) != 1) return false;
  const float w = args.Arg(0)[0];
  // E.g. w = 0 gives (1, 0).
  const float result[2] = {std::cos(w), std::sin(w)};
  return args.PushResult(result, 2);
}

uint8_t FDebug::GetResultDimension(int32_t, const uint8_t*) const { return 0; }
bool FDebug::Evaluate(TParticleContext&, TParticleArgs& args) {
  // Each argument prints as its components in %f form inside parentheses, e.g.
  // "(1.000000,2.000000) "; the step returns true and pushes nothing, matching its dimension 0.
  TString text;
  for (int32_t i = 0; i < args.count; ++i) {
    text.Append("(");
    const float* value = args.Arg(i);
    for (int32_t c = 0; c < args.Dim(i); ++c) {
      if (c > 0) text.Append(",");
      text.Append(TString::Format("%f", double(value[c])));
    }
    text.Append(") ");
  }
  TFailure::GetInstance().Log(TString::Format("Particle Values: %s", text.CStr()));
  return true;
}

}  // namespace TL50
