/*
 * The out-of-line destructor of the abstract renderer base.
 */
#include "core/particle/particle_renderer.h"

namespace TL50 {

TParticleRenderer::~TParticleRenderer() = default;

}  // namespace TL50
