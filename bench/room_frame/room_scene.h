// The generated room of the room benchmarks (bench_engine_room and
// bench_engine_room_objects, and their LOVE programs through the files
// "--write" makes): a 1024 x 768 background and 60 RGBA pictures of a fixed
// seed, 48 to 200 pixels a side, six of them animations of eight frames.
#pragma once

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/rect.h"

namespace TrellisBench {

// The background's size; each picture's position is drawn so that it lies fully inside it (x from
// 0 to kWidth minus the width).
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kImages = 60;
// kImages / kAnimated is 10, so pictures 0, 10, 20, 30, 40 and 50 are the six animations.
constexpr int kAnimated = 6;
constexpr int kFrames = 8;
constexpr int kFrameTime = 90;
inline constexpr const char* kFolder = "bench/room/";
inline const TL50::TPoint kPointer(900, 600);

// A fixed-seed generator both programs' pictures and points come from.
struct TSeeded {
  uint32_t state = 20261215;
  uint32_t Next() {
    // A 32-bit linear congruential step that wraps modulo 2^32; the shift drops the low 8 bits,
    // whose periods are shortest, leaving a 24-bit value.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Both ends are inclusive, and high must not be below low: Between(48, 200) takes Next() % 153,
  // which is 0 to 152, giving 48 to 200.
  int Between(int low, int high) { return low + int(Next() % uint32_t(high - low + 1)); }
};

struct TPicture {
  std::string name;
  int x = 0, y = 0, layer = 0;
  int width = 0, height = 0;  // of one frame for an animation
  bool animated = false;
  std::string png;
};

inline std::string EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(width);
  image.height = uint32_t(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call passes no buffer, so libpng only reports the size needed; a row stride of 0
  // means packed rows of width * 4 bytes. An empty string means encoding failed.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return "";
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) return "";
  // The second write can use fewer bytes than the first call estimated.
  bytes.resize(size);
  return bytes;
}

// A soft-edged blob of one colour with a darker ring, in a rectangle (its
// corners transparent); frame moves its centre for an animation.
inline void PaintBlob(std::vector<uint8_t>& rgba, int stride, int left, int width, int height, uint32_t colour, int frame) {
  // The centre circles 8% of the size away from the middle, turning 0.8 radians per frame, so
  // frame 0 sits 8% below the middle.
  const double cx = width / 2.0 + std::sin(frame * 0.8) * width * 0.08;
  const double cy = height / 2.0 + std::cos(frame * 0.8) * height * 0.08;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Normalised so that d is 1 at 48% of the width or height from the centre, making the blob
      // an ellipse.
      const double dx = (x + 0.5 - cx) / (width * 0.48), dy = (y + 0.5 - cy) / (height * 0.48);
      const double d = std::sqrt(dx * dx + dy * dy);
      // The blob is opaque up to d = 5/6 and fades to 0 at d = 1; for example, d = 0.9 gives an
      // alpha of 0.6.
      const double alpha = std::clamp((1.0 - d) * 6.0, 0.0, 1.0);
      const double shade = d > 0.8 ? 0.6 : 1.0;
      // stride is the sheet's width in pixels, and left is this frame's column offset within the
      // sheet.
      uint8_t* p = &rgba[(size_t(y) * stride + left + x) * 4];
      p[0] = uint8_t(((colour >> 16) & 0xFF) * shade);
      p[1] = uint8_t(((colour >> 8) & 0xFF) * shade);
      p[2] = uint8_t((colour & 0xFF) * shade);
      p[3] = uint8_t(alpha * 255);
    }
  }
}

inline std::vector<TPicture> MakeRoom() {
  TSeeded seeded;
  std::vector<TPicture> pictures;
  for (int i = 0; i < kImages; ++i) {
    TPicture picture;
    // True exactly when i % 10 == 0.
    picture.animated = i % (kImages / kAnimated) == 0;
    char name[16];
    std::snprintf(name, sizeof(name), "%s%02d", picture.animated ? "anim" : "img", i);
    picture.name = name;
    picture.width = seeded.Between(48, picture.animated ? 96 : 200);
    picture.height = seeded.Between(48, picture.animated ? 96 : 200);
    picture.x = seeded.Between(0, kWidth - picture.width);
    picture.y = seeded.Between(0, kHeight - picture.height);
    picture.layer = seeded.Between(1, 8);
    // Next() yields 24 bits, so the colour is pure RGB; OR-ing in 0x20 keeps each channel at 32 or
    // more.
    const uint32_t colour = seeded.Next() | 0x202020u;
    const int frames = picture.animated ? kFrames : 1;
    std::vector<uint8_t> rgba(size_t(picture.width) * frames * picture.height * 4);
    for (int f = 0; f < frames; ++f) {
      // Every frame fills its own band of columns in one horizontal strip, so the sheet is width *
      // 8 pixels wide for an animation.
      PaintBlob(rgba, picture.width * frames, f * picture.width, picture.width, picture.height, colour, f);
    }
    picture.png = EncodePng(rgba, picture.width * frames, picture.height);
    // The fixed order of the Between and Next calls decides every picture; reordering them changes
    // all the pictures that follow.
    pictures.push_back(picture);
  }
  return pictures;
}

inline std::string Background() {
  std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
      // Red rises from 60 to 139 across the image, green from 40 to 99 down it, and blue
      // alternates 50 and 70 in 32-pixel checks.
      p[0] = uint8_t(60 + x * 80 / kWidth);
      p[1] = uint8_t(40 + y * 60 / kHeight);
      p[2] = uint8_t(50 + ((x / 32 + y / 32) % 2) * 20);
      p[3] = 255;
    }
  }
  return EncodePng(rgba, kWidth, kHeight);
}

// An animation's sheet: its frames in a row, the registration point at the
// frame's centre.
inline std::string AnimationXml(const TPicture& picture) {
  std::string xml = "<sequence name='" + picture.name + "'>\n  <img name='" + picture.name + ".png' w='" +
                    std::to_string(picture.width * kFrames) + "' h='" + std::to_string(picture.height) +
                    "'/>\n  <framelist>\n";
  for (int f = 0; f < kFrames; ++f) {
    // Frames are named f1 to f8 and lie at x = f * width, matching the bands that PaintBlob
    // paints.
    xml += "    <frame name='f" + std::to_string(f + 1) + "' x='" + std::to_string(f * picture.width) +
           "' y='0' w='" + std::to_string(picture.width) + "' h='" + std::to_string(picture.height) + "' regx='" +
           std::to_string(picture.width / 2) + "' regy='" + std::to_string(picture.height / 2) + "'/>\n";
  }
  xml += "  </framelist>\n  <timeline name='main' frametime='" + std::to_string(kFrameTime) + "'>\n";
  xml += "    <keyframe frame='1' name='top'/>\n";
  for (int f = 2; f <= kFrames; ++f) xml += "    <keyframe frame='" + std::to_string(f) + "'/>\n";
  // The final keyframe jumps back to the one named top, so the eight frames loop.
  xml += "    <keyframe jumpto='top'/>\n  </timeline>\n</sequence>\n";
  return xml;
}

inline bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // The result reflects the stream state after the write, so it is false if the file failed to
  // open or the write failed.
  return bool(out);
}

}  // namespace TrellisBench
