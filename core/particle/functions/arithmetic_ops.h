// The bodies of the operators, fTimeScale and fExpire, shared by the files
// that define those functions. Each takes the frame's arguments and pushes
// its result as the function of the same name does (see
// particle_functions.h).
#pragma once

#include "core/particle/particle_stack.h"

namespace TL50 {
namespace particle_ops {

// a op b per component, in place of a; b must have a's dimension.
template <class TOp>
inline bool PerComponent(TParticleArgs& args, TOp op) {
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
inline bool ByScalar(TParticleArgs& args, TOp op) {
  if (args.count != 2 || args.Dim(1) != 1) return false;
  const int32_t n = args.Dim(0);
  float* a = args.Arg(0);
  const float s = a[n];
  for (int32_t i = 0; i < n; ++i) a[i] = op(a[i], s);
  return args.PushResult(a, n);
}

template <class TOp>
inline bool Compare(TParticleArgs& args, TOp op) {
  if (args.count != 2 || args.Dim(0) != 1 || args.Dim(1) != 1) return false;
  const float* a = args.Arg(0);
  const float result = op(a[0], a[1]) ? 1.0f : 0.0f;
  return args.PushResult(&result, 1);
}

inline bool Add(TParticleArgs& args) {
  return PerComponent(args, [](float a, float b) { return a + b; });
}
inline bool Sub(TParticleArgs& args) {
  return PerComponent(args, [](float a, float b) { return a - b; });
}
inline bool Mul(TParticleArgs& args) {
  return ByScalar(args, [](float a, float s) { return a * s; });
}
inline bool Div(TParticleArgs& args) {
  return ByScalar(args, [](float a, float s) { return a / s; });
}
inline bool Lt(TParticleArgs& args) {
  return Compare(args, [](float a, float b) { return a < b; });
}
inline bool Le(TParticleArgs& args) {
  return Compare(args, [](float a, float b) { return a <= b; });
}

inline bool Unm(TParticleArgs& args) {
  if (args.count != 1) return false;
  const int32_t n = args.Dim(0);
  float* a = args.Arg(0);
  for (int32_t i = 0; i < n; ++i) a[i] = -a[i];
  return args.PushResult(a, n);
}

inline bool TimeScale(const TParticleContext& context, TParticleArgs& args) {
  if (args.count != 1) return false;
  const int32_t n = args.Dim(0);
  const float seconds = float(context.elapsed) / 1000.0f;
  float* v = args.Arg(0);
  for (int32_t i = 0; i < n; ++i) v[i] *= seconds;
  return args.PushResult(v, n);
}

inline bool Expire(TParticleContext& context, TParticleArgs& args) {
  if (args.count != 1 || args.Dim(0) != 1) return false;
  float result = 0.0f;
  if (args.Arg(0)[0] != 0.0f) {
    context.alive = false;
    result = 1.0f;
  }
  return args.PushResult(&result, 1);
}

}  // namespace particle_ops
}  // namespace TL50
