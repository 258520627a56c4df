// The scene both quad benchmarks draw, and how they time it: 10,000 quads of
// 32 x 32 pixels from one 32 x 32 texture with alpha, alpha-blended, spread
// over a 1024 x 768 window and moving a little every frame; and an empty
// frame (clear and present). Frames are timed from one present to the next,
// after a warm-up, and the mean is printed in milliseconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace TrellisBench {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr int kQuadCount = 10000;
constexpr int kQuadSize = 32;
constexpr int kTextureSide = 32;

// The texture: a white disc with soft alpha, as bytes blue, green, red,
// alpha (A8R8G8B8 words).
inline std::vector<uint32_t> QuadTexture() {
  std::vector<uint32_t> pixels(kTextureSide * kTextureSide);
  const float centre = (kTextureSide - 1) / 2.0f;
  for (int y = 0; y < kTextureSide; ++y) {
    for (int x = 0; x < kTextureSide; ++x) {
      const float dx = (x - centre) / centre;
      const float dy = (y - centre) / centre;
      float alpha = 1.0f - (dx * dx + dy * dy);
      alpha = alpha < 0.0f ? 0.0f : alpha;
      pixels[y * kTextureSide + x] = (uint32_t(alpha * 255.0f) << 24) | 0x00FFFFFFu;
    }
  }
  return pixels;
}

// The top-left corner of quad i in frame f (pixels).
inline void QuadPosition(int i, int frame, float* x, float* y) {
  const uint32_t hash = uint32_t(i) * 2654435761u;
  *x = float((hash >> 8) % uint32_t(kWindowWidth - kQuadSize)) + float((frame + i) % 7);
  *y = float((hash >> 20) % uint32_t(kWindowHeight - kQuadSize)) + float((frame + i) % 5);
}

// Runs warm-up frames, then frames for about a second (at least 20) and
// returns the mean milliseconds per frame.
inline double TimeFrames(const std::function<void(int frame)>& frame) {
  int index = 0;
  for (int i = 0; i < 10; ++i) frame(index++);
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  double elapsed = 0.0;
  while (frames < 20 || elapsed < 1.0) {
    frame(index++);
    ++frames;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return elapsed * 1000.0 / frames;
}

inline void Report(const char* program, double emptyMs, double quadsMs) {
  std::printf("%s empty_frame_ms %.3f quads_frame_ms %.3f\n", program, emptyMs, quadsMs);
  std::fflush(stdout);
}

}  // namespace TrellisBench
