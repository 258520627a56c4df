// What draws a particle system's live records. A renderer defines the
// attributes it reads at the start of every record (allocated by the Lua text
// of GetAttributeScript, which the system runs before the effect), their
// default values, and the drawing itself.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "core/base/vec.h"
#include "core/particle/particle_collection.h"
#include "core/texture/texture.h"

namespace TL50 {

class TParticleRenderer {
 public:
  virtual ~TParticleRenderer();
  // Draws the live records moved by the offset, their alpha multiplied by the
  // opacity; capacity is the collection's record count.
  virtual void Draw(const TVec3* offset, float opacity, TParticleList* live, int32_t capacity) = 0;
  virtual void SetTexture(const TTextureHandle& texture) = 0;
  // A named option with four values (unused ones 0).
  virtual void SetOption(const TString& name, const float* values) = 0;
  // GetAttributeCount floats copied to the start of every new record.
  virtual const float* GetDefaults() const = 0;
  virtual int32_t GetAttributeCount() const = 0;
  virtual TString GetAttributeScript() const = 0;
};

}  // namespace TL50
