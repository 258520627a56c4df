// The evaluation state of a particle program: the scratch stack of small
// float vectors that functions take their arguments from and push their
// results to, the view of the particle being evaluated, and the argument
// frame handed to each function.
//
// A program runs in postfix order: every step finds its arguments as the top
// entries of the scratch stack and its result replaces them. The scratch
// stack is a fixed area prepared once per emission or update call; nothing
// allocates while a program runs.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

namespace TL50 {

class TLuaParticleSystem;

// Entries and floats of the scratch stack.
constexpr int32_t kParticleStackEntries = 255;
constexpr int32_t kParticleStackFloats = kParticleStackEntries * 4;

// A stack of entries, each a vector of floats: entry i starts at float
// offsets[i] of the values and has dimensions[i] components.
struct TParticleStack {
  float* values = nullptr;
  uint8_t* dimensions = nullptr;
  int32_t offsets[kParticleStackEntries + 1] = {};
  int32_t top = 0;
  int32_t floatCapacity = 0;

  // Entries position .. position + n - 1 take the n dimensions (which may be
  // the stack's own array); their offsets follow from the one before.
  void SetEntries(int32_t position, const uint8_t* dims, int32_t n);
  float* EntryValues(int32_t i) const { return values + offsets[i]; }
};

// The fixed storage of one scratch stack.
struct TParticleScratch {
  float values[kParticleStackFloats];
  uint8_t dimensions[kParticleStackEntries];
  TParticleStack stack;

  TParticleScratch() {
    stack.values = values;
    stack.dimensions = dimensions;
    stack.floatCapacity = kParticleStackFloats;
  }
  TParticleScratch(const TParticleScratch&) = delete;
  TParticleScratch& operator=(const TParticleScratch&) = delete;
};

// Copies n floats; the ranges may overlap (a result moved down over its
// arguments).
inline void CopyFloats(float* target, const float* source, int32_t n) {
  if (n <= 4 && (target <= source || source + n <= target)) {
    for (int32_t i = 0; i < n; ++i) target[i] = source[i];
  } else {
    std::memmove(target, source, size_t(n) * sizeof(float));
  }
}

// The particle a program runs on.
struct TParticleContext {
  float* record = nullptr;     // the particle's floats
  int32_t recordWidth = 0;     // floats in the record
  uint32_t elapsed = 0;        // milliseconds of this update; 0 while initialising
  bool alive = true;           // cleared by fExpire
};

// The arguments of one step: entries first .. first + count - 1 of the
// scratch stack; position is the next free entry.
struct TParticleArgs {
  TLuaParticleSystem* system = nullptr;
  TParticleStack* stack = nullptr;
  int32_t first = 0;
  int32_t position = 0;
  int32_t count = 0;

  float* Arg(int32_t i) const { return stack->values + stack->offsets[first + i]; }
  int32_t Dim(int32_t i) const { return stack->dimensions[first + i]; }
  // Total floats of arguments i .. count - 1.
  int32_t FloatsFrom(int32_t i) const { return stack->offsets[first + count] - stack->offsets[first + i]; }

  // Makes the n floats (which may lie where the arguments are) one entry at
  // first, in place of the arguments, and moves first and position past it.
  // False, with nothing pushed, when the scratch stack has no room left.
  bool PushResult(const float* values, int32_t n) {
    TParticleStack& s = *stack;
    const int32_t at = first;
    if (at < 0 || at >= kParticleStackEntries || n < 0 || n > 255) return false;
    const int32_t offset = s.offsets[at];
    if (offset + n > s.floatCapacity) return false;
    float* target = s.values + offset;
    if (target != values) CopyFloats(target, values, n);
    s.dimensions[at] = uint8_t(n);
    s.offsets[at + 1] = offset + n;
    s.top = at + 1;
    first = at + 1;
    position = first;
    return true;
  }
  // The top n entries become the arguments (when there are that many).
  void SetArgs(int32_t n) {
    if (position >= n) {
      first = position - n;
      count = n;
    }
  }
};

}  // namespace TL50
