#include "core/particle/particle_program.h"

namespace TL50 {

bool RunParticleProgram(const TParticleStream& stream, TParticleContext& context, TParticleArgs& args) {
  args.first = 0;
  args.position = 0;
  args.count = 0;
  args.stack->offsets[0] = 0;
  args.stack->top = 0;
  for (const TParticleStep& step : stream) {
    const int32_t taken = step.argCount;
    if (args.position < taken) return false;
    args.first = args.position - taken;
    args.count = taken;
    if (!step.function->Evaluate(context, args)) return false;
    args.position = args.first;
  }
  return true;
}

}  // namespace TL50
