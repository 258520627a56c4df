// Compiled particle programs: steps in postfix order, run on one particle at
// a time against the scratch stack.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/particle/particle_function.h"
#include "core/particle/particle_stack.h"

namespace TL50 {

// One step: a function and the number of entries it takes from the stack.
struct TParticleStep {
  TParticleFunctionHandle function;
  int32_t argCount = 0;
};

using TParticleStream = std::vector<TParticleStep>;

// Runs the steps in order on the context's particle; each takes the top
// argCount entries of the scratch stack as its arguments. Stops at the
// first step that fails or finds fewer entries than it takes; false then.
bool RunParticleProgram(const TParticleStream& stream, TParticleContext& context, TParticleArgs& args);

}  // namespace TL50
