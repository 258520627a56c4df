// The scene the quad benchmarks draw, and how they time it: 10,000 quads of
// 32 x 32 pixels from one 32 x 32 texture with alpha, alpha-blended, spread
// over a 1024 x 768 window and moving a little every frame; and an empty
// frame (clear and present). Frames are timed from one present to the next,
// after a warm-up, and the mean is printed in milliseconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The sprite benchmark's texture: a checker of 8 x 8 squares, one opaque
// light colour and one half-transparent blue.
inline std::vector<uint32_t> CheckerTexture() {
  std::vector<uint32_t> pixels(kTextureSide * kTextureSide);
  for (int y = 0; y < kTextureSide; ++y) {
    for (int x = 0; x < kTextureSide; ++x) {
      pixels[y * kTextureSide + x] = ((x / 8 + y / 8) % 2 == 0) ? 0xFFF0E0C0u : 0x802040A0u;
    }
  }
  return pixels;
}

// The arguments of the programs: [count] [checker]: the number of quads
// (kQuadCount when absent) and whether they show the checker.
struct TSceneArgs {
  int count = kQuadCount;
  bool checker = false;
};

inline TSceneArgs ReadSceneArgs(int argc, char** argv) {
  TSceneArgs args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "checker") == 0) {
      args.checker = true;
    } else if (std::atoi(argv[i]) > 0) {
      args.count = std::atoi(argv[i]);
    }
  }
  return args;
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

// The mean microseconds of one call, over 2,000 calls after 100 of warm-up.
inline double TimeCalls(const std::function<void()>& call) {
  for (int i = 0; i < 100; ++i) call();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 2000; ++i) call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e6 / 2000;
}

inline void ReportHitTest(const char* program, double microseconds) {
  std::printf("%s hit_test_us %.2f\n", program, microseconds);
  std::fflush(stdout);
}

inline void Report(const char* program, double emptyMs, double quadsMs) {
  std::printf("%s empty_frame_ms %.3f quads_frame_ms %.3f\n", program, emptyMs, quadsMs);
  std::fflush(stdout);
}

}  // namespace TrellisBench
