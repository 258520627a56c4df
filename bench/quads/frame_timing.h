// How the drawing benchmarks' engine programs time frames: warm-up frames
// first, then frames for at least the given seconds and at least 20, timed
// from one frame to the next; the mean milliseconds per frame.
#pragma once

#include <chrono>
#include <functional>

namespace TrellisBench {

inline double TimeFrames(const std::function<void()>& frame, int warmUpFrames, double seconds) {
  for (int i = 0; i < warmUpFrames; ++i) frame();
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  double elapsed = 0.0;
  while (frames < 20 || elapsed < seconds) {
    frame();
    ++frames;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return elapsed * 1000.0 / frames;
}

}  // namespace TrellisBench
