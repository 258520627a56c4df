// The steps that read and write particle records, and the values of
// published functions.
#include "core/particle/functions/particle_functions.h"
#include "core/particle/lua_particle_system.h"

namespace TL50 {

namespace {

// Runs the published function number (from 1) with no arguments at the
// frame's first entry; false when there is no such function or it fails.
bool EvaluateAdded(TParticleFunction* function, TParticleContext& context, TParticleArgs& args) {
  // Starting at the frame's first entry with no arguments makes the published function's result
  // replace this frame's arguments where they began.
  if (!function) return false;
  args.position = args.first;
  args.count = 0;
  return function->Evaluate(context, args);
}

}  // namespace

uint8_t FAssign::GetResultDimension(int32_t, const uint8_t*) const { return 0; }
bool FAssign::Evaluate(TParticleContext& context, TParticleArgs& args) {
  // Needs a value, a base of at least one component and a size; only the base's first float is
  // read, truncated, and it must not be negative.
  if (args.count != 3 || args.Dim(1) < 1) return false;
  int32_t base = 0;
  if (!TruncateToInt(args.Arg(1)[0], &base) || base < 0) return false;
  const int32_t n = args.Dim(0);
  // The 64-bit sum keeps a large base from wrapping; e.g. a width of 8 takes base 5 with a
  // 3-component value but refuses base 6. Nothing is pushed, matching the dimension 0 above.
  if (int64_t(base) + n > context.recordWidth) return false;
  const float* value = args.Arg(0);
  for (int32_t i = 0; i < n; ++i) context.record[base + i] = value[i];
  return true;
}

uint8_t FIndex::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FIndex::Evaluate(TParticleContext& context, TParticleArgs& args) {
  if (args.count != 2 || args.Dim(0) != 1 || args.Dim(1) != 1) return false;
  int32_t base = 0;
  int32_t key = 0;
  if (!TruncateToInt(args.Arg(0)[0], &base) || !TruncateToInt(args.Arg(1)[0], &key)) return false;
  // Keys count from 1, so key 1 reads the component at offset 0.
  const int32_t k = key - 1;
  // A negative base names published function -base; e.g. base -2 and key 3 read the third
  // component of the second function's result.
  if (base < 0) {
    TParticleFunction* function = args.system ? args.system->GetAddedFunction(-base) : nullptr;
    if (!function) return false;
    if (k < 0 || k >= function->GetResultDimension(0, nullptr)) {
      ReportOnce(TString::Format("Out of range parameter index [%d] when indexing %s", key,
                                 function->GetName().CStr()),
                 __LINE__, __FILE__);
      return false;
    }
    const int32_t frameFirst = args.first;
    // A published function that fails reads as 0.0, with the frame's first entry put back, instead
    // of failing this step.
    if (!EvaluateAdded(function, context, args)) {
      args.first = frameFirst;
      const float zero = 0.0f;
      return args.PushResult(&zero, 1);
    }
    args.SetArgs(1);
    if (k >= args.Dim(0)) return false;
    return args.PushResult(args.Arg(0) + k, 1);
  }
  // Member reads check base + k against the record width in 64 bits; e.g. base 4 and key 2 read
  // record[5].
  if (k < 0 || int64_t(base) + k >= context.recordWidth) {
    ReportOnce(TString::Format("Out of range parameter index [%d]", key), __LINE__, __FILE__);
    return false;
  }
  return args.PushResult(context.record + base + k, 1);
}

uint8_t FVIndex::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FVIndex::Evaluate(TParticleContext&, TParticleArgs& args) {
  if (args.count != 2 || args.Dim(1) != 1) return false;
  int32_t key = 0;
  if (!TruncateToInt(args.Arg(1)[0], &key)) return false;
  // k must name a component of the value itself, so on a 3-vector keys 1 to 3 are accepted.
  const int32_t k = key - 1;
  if (k < 0 || k >= args.Dim(0)) return false;
  return args.PushResult(args.Arg(0) + k, 1);
}

uint8_t FNewIndex::GetResultDimension(int32_t, const uint8_t*) const { return 1; }
bool FNewIndex::Evaluate(TParticleContext& context, TParticleArgs& args) {
  if (args.count != 3 || args.Dim(0) != 1 || args.Dim(1) != 1 || args.Dim(2) != 1) return false;
  int32_t base = 0;
  int32_t key = 0;
  if (!TruncateToInt(args.Arg(0)[0], &base) || !TruncateToInt(args.Arg(1)[0], &key)) return false;
  if (base < 0) return false;
  // The index is formed in 64 bits so base + key cannot overflow; the written float is also pushed
  // as the step's value.
  const int64_t index = int64_t(base) + key - 1;
  if (index < 0 || index >= context.recordWidth) return false;
  const float value = args.Arg(2)[0];
  context.record[index] = value;
  return args.PushResult(&value, 1);
}

bool FGetParticleParam::Evaluate(TParticleContext& context, TParticleArgs& args) {
  // A negative base evaluates the published function instead of reading the record; a missing
  // function fails the step.
  if (mBase < 0) {
    return EvaluateAdded(args.system ? args.system->GetAddedFunction(-mBase) : nullptr, context, args);
  }
  if (mBase + mSize > context.recordWidth) return false;
  return args.PushResult(context.record + mBase, mSize);
}

}  // namespace TL50
