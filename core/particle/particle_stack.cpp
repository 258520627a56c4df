/*
 * Recomputes the dimensions and running offsets of a run of scratch-stack entries.
 */
#include "core/particle/particle_stack.h"

#include <cstring>

namespace TL50 {

void TParticleStack::SetEntries(int32_t position, const uint8_t* dims, int32_t n) {
  if (position < 0 || n < 0 || position + n > kParticleStackEntries) return;
  if (dims != dimensions + position) std::memmove(dimensions + position, dims, size_t(n));
  // Example: offsets[position] 4 and dimensions {2, 3} give offsets 6 and 9.
  for (int32_t i = position; i < position + n; ++i) offsets[i + 1] = offsets[i] + dimensions[i];
  top = position + n;
}

}  // namespace TL50
