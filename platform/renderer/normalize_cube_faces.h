// The six faces of the normalisation cube map the toon shader reads, as PNG
// images in the engine's read-only data (made at build time by
// tools/normalize_cube): 128 x 128 RGB, the pixel at a face position holding
// the normalised direction through it, each component c stored as
// (c + 1) / 2 x 255, in the device's cube-face orientation.
#pragma once

#include <cstdint>

namespace TL50 {

constexpr uint32_t kNormalizeCubeEdge = 128;

struct TNormalizeCubeFace {
  const char* name;  // "normalize_posx.png" ...
  const uint8_t* data;
  uint32_t size;
};

// The faces in device order: +x, -x, +y, -y, +z, -z.
const TNormalizeCubeFace* GetNormalizeCubeFaces();

}  // namespace TL50
