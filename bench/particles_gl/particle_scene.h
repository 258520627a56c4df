// The scene both particle benchmarks draw, and how they time it: the demo
// effect's fountain (16 x 16 soft additive dots thrown up at 240 pixels a
// second plus 30 to 140 outwards, gravity 320, shrinking to 0.4 and fading
// out over the second half of a 1.6-second life) fed at 6,250 a second into
// room for 10,000, so 10,000 live once it has run a life; stepped 12 ms a
// frame over a 1024 x 768 window. Frames are timed from one present to the
// next after two lives of warm-up, and the mean is printed in milliseconds.
#pragma once

#include <cstdio>
#include <functional>

#include "bench/quads/frame_timing.h"

namespace TrellisBench {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr int kParticleRoom = 10000;
constexpr int kParticlesPerSecond = 6250;
constexpr float kLifeSeconds = 1.6f;
constexpr int kStepMilliseconds = 12;
constexpr float kEmitterX = 512.0f;
constexpr float kEmitterY = 420.0f;

// Warm-up frames (two lives of 12 ms steps), then frames for about two
// seconds (at least 20); the mean milliseconds per frame. live() is the live
// count, sampled at the end of the warm-up and of the timing.
inline double TimeParticleFrames(const std::function<void()>& frame, const std::function<int()>& live,
                                 int* liveAfterWarmUp, int* liveAtEnd) {
  const int warmUp = int(2.0f * kLifeSeconds * 1000.0f / kStepMilliseconds);
  int remainingWarmUp = warmUp;
  const double frameMs = TimeFrames(
      [&] {
        frame();
        if (--remainingWarmUp == 0) *liveAfterWarmUp = live();
      },
      warmUp, 2.0);
  *liveAtEnd = live();
  return frameMs;
}

inline void ReportParticles(const char* program, double frameMs, int liveAfterWarmUp, int liveAtEnd) {
  std::printf("%s particle_frame_ms %.3f fps %.1f live %d %d\n", program, frameMs, 1000.0 / frameMs,
              liveAfterWarmUp, liveAtEnd);
  std::fflush(stdout);
}

}  // namespace TrellisBench
