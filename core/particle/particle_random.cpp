/*
 * Keeps the shared particle generator behind a file-level pointer and counts holders, so the first
 * acquire makes it and the last release deletes it; GetParticleRandom also creates it on demand. A
 * test seed, while set, replaces the GUID seed for every new generator.
 */
#include "core/particle/particle_random.h"

#include <memory>

#include "core/base/guid.h"

namespace TL50 {

namespace {

std::unique_ptr<TRandom> gRandom;
int32_t gHolders = 0;
bool gTestSeeded = false;
uint32_t gTestSeed = 0;

void SeedNew(TRandom& random) {
  if (gTestSeeded) {
    random.Seed(gTestSeed);
    return;
  }
  TGuid guid;
  NewGuid(guid);
  random.SeedArray(guid.words, 4);
}

}  // namespace

void AcquireParticleRandom() {
  if (gHolders++ == 0) GetParticleRandom();
}

void ReleaseParticleRandom() {
  if (gHolders > 0 && --gHolders == 0) gRandom.reset();
}

TRandom& GetParticleRandom() {
  if (!gRandom) {
    gRandom = std::make_unique<TRandom>();
    SeedNew(*gRandom);
  }
  return *gRandom;
}

void SeedParticleRandomForTests(uint32_t seed) {
  gTestSeeded = true;
  gTestSeed = seed;
  GetParticleRandom().Seed(seed);
}

void ClearParticleRandomSeed() { gTestSeeded = false; }

}  // namespace TL50
