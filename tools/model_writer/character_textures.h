// The walking character's pictures: its cloth, its skin and the toon
// shading's ramp, as 32-bit 0xAARRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TL50 {
namespace model_writer {

struct TPicture {
  std::string name;  // the file name the character's materials use
  int32_t width;
  int32_t height;
  std::vector<uint32_t> pixels;  // row by row, top row first
};

std::vector<TPicture> CharacterPictures();

}  // namespace model_writer
}  // namespace TL50
