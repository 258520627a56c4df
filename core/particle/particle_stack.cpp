#include "core/particle/particle_stack.h"

#include <cstring>

namespace TL50 {

void TParticleStack::SetEntries(int32_t position, const uint8_t* dims, int32_t n) {
  if (position < 0 || n < 0 || position + n > kParticleStackEntries) return;
  if (dims != dimensions + position) std::memmove(dimensions + position, dims, size_t(n));
  for (int32_t i = position; i < position + n; ++i) offsets[i + 1] = offsets[i] + dimensions[i];
  top = position + n;
}

bool TParticleArgs::PushResult(const float* values, int32_t n) {
  TParticleStack& s = *stack;
  const int32_t at = first;
  if (at < 0 || at >= kParticleStackEntries || n < 0 || n > 255) return false;
  const int32_t offset = s.offsets[at];
  if (offset + n > s.floatCapacity) return false;
  float* target = s.values + offset;
  if (target != values && n > 0) std::memmove(target, values, size_t(n) * sizeof(float));
  s.dimensions[at] = uint8_t(n);
  s.offsets[at + 1] = offset + n;
  s.top = at + 1;
  first = at + 1;
  position = first;
  return true;
}

}  // namespace TL50
