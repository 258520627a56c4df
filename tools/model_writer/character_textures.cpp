#include "tools/model_writer/character_textures.h"

namespace TL50 {
namespace model_writer {

namespace {

template <class TColour>
TPicture Picture(const char* name, int32_t width, int32_t height, TColour colour) {
  TPicture picture{name, width, height, {}};
  picture.pixels.reserve(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) picture.pixels.push_back(colour(x, y));
  }
  return picture;
}

}  // namespace

std::vector<TPicture> CharacterPictures() {
  std::vector<TPicture> pictures;
  // The pictures hold the materials' whole colour (their diffuse is white,
  // as a textured COLLADA material's is).
  // Blue cloth with darker bands around the limbs and a light seam line.
  pictures.push_back(Picture("character_cloth.png", 64, 64, [](int32_t x, int32_t y) -> uint32_t {
    if (x < 2) return 0xFFD0C9B6u;
    return (y / 8) % 2 == 0 ? 0xFF2B56A7u : 0xFF204285u;
  }));
  // Warm skin with a faint grain.
  pictures.push_back(Picture("character_skin.png", 16, 16, [](int32_t x, int32_t y) -> uint32_t {
    return ((x + y) % 4 == 0) ? 0xFFE89C6Au : 0xFFF0A672u;
  }));
  // Three bands across: shadow, middle, light.
  pictures.push_back(Picture("character_ramp.png", 8, 8, [](int32_t x, int32_t) -> uint32_t {
    return x < 3 ? 0xFF505870u : x < 6 ? 0xFFA0A8C0u : 0xFFFFFFFFu;
  }));
  return pictures;
}

}  // namespace model_writer
}  // namespace TL50
