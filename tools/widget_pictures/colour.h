// Colours and rounded edges shared by the demo's picture tools.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// A colour of three channels, each 0 to 255.
struct TRgb {
  double r, g, b;
};

// The colour t of the way from a to b (t kept within 0 to 1).
inline TRgb Mix(TRgb a, TRgb b, double t) {
  t = std::min(std::max(t, 0.0), 1.0);
  return TRgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The colour with the alpha (0 to 1) as a pixel 0xAARRGGBB.
inline uint32_t Argb(double alpha, TRgb c) {
  auto byte = [](double v) { return uint32_t(std::lround(std::min(std::max(v, 0.0), 255.0))); };
  return (byte(alpha * 255.0) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// Coverage (0 to 1) of the pixel by a rectangle with rounded corners of the
// radius, from the distance of the pixel centre to the rounded edge.
inline double RoundedCoverage(int x, int y, int width, int height, double radius) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  const double cx = std::min(std::max(px, radius), width - radius);
  const double cy = std::min(std::max(py, radius), height - radius);
  const double distance = std::hypot(px - cx, py - cy);
  return std::min(std::max(radius - distance + 0.5, 0.0), 1.0);
}
