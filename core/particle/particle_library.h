// The particle script library: the Lua code every new particle script state
// runs before any effect (chunk name "particles.lua"). It defines the blend
// modes, the metatables that turn Lua operators on members and values into
// expression nodes, and the functions effects are written with.
#pragma once

#include <cstddef>

namespace TL50 {

extern const char kParticleLibraryChunkName[];
extern const char kParticleLibrarySource[];
extern const size_t kParticleLibrarySourceLength;

}  // namespace TL50
