// Painting helpers of the demo's picture tools, beside colour.h: the
// coverage of a pixel by simple shapes, and pictures painted pixel by pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/widget_pictures/colour.h"
#include "tools/widget_pictures/picture.h"

inline TRgb ColourOf(uint32_t argb) {
  return TRgb{double((argb >> 16) & 255), double((argb >> 8) & 255), double(argb & 255)};
}
inline double AlphaOf(uint32_t argb) { return double(argb >> 24) / 255.0; }
inline uint32_t Opaque(TRgb c) { return Argb(1.0, c); }

// How much of the pixel lies inside the edge at the signed distance (negative
// inside), over about one pixel.
inline double Cover(double distance) { return std::min(std::max(0.5 - distance, 0.0), 1.0); }

inline double Circle(double x, double y, double cx, double cy, double radius) {
  return Cover(std::hypot(x - cx, y - cy) - radius);
}

inline double Box(double x, double y, double left, double top, double right, double bottom) {
  return Cover(std::max({left - x, x - right, top - y, y - bottom}));
}

// An ellipse of the radii round (cx, cy).
inline double Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
  return Cover((d - 1.0) * std::min(rx, ry));
}

// The distance from (x, y) to the segment (ax, ay)-(bx, by).
inline double Segment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// A picture painted pixel by pixel: the painter gives the colour and alpha
// at the pixel's centre.
inline TPicture Paint(int width, int height, const std::function<uint32_t(double x, double y)>& painter) {
  TPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Set(x, y, painter(x + 0.5, y + 0.5));
  }
  return picture;
}
