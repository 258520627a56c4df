// The random generator all particle systems share: made by the first system
// and seeded from a fresh GUID, deleted with the last one. The random
// particle functions and the script functions RandomFloat and RandomRange
// draw from it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/random.h"

namespace TL50 {

// A live system counts itself in and out; the first count makes and seeds
// the generator, the last one deletes it.
void AcquireParticleRandom();
void ReleaseParticleRandom();

// The shared generator (made and seeded on first use when no system holds
// one, for functions evaluated on their own).
TRandom& GetParticleRandom();

// A uniform float in [0, 1) from one 32-bit output (its top 24 bits, so the
// value stays below 1 in single precision).
inline float ParticleRandomUnit(TRandom& random) {
  return float(random.NextUInt32() >> 8) * (1.0f / 16777216.0f);
}

// Tests: seeds the generator now and every generator made later with the
// seed instead of a GUID, until ClearParticleRandomSeed.
void SeedParticleRandomForTests(uint32_t seed);
void ClearParticleRandomSeed();

}  // namespace TL50
