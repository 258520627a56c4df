// The pictures the demo's picture tools draw: pixels 0xAARRGGBB, row by row.
#pragma once

#include <cstdint>
#include <vector>

struct TPicture {
  TPicture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0u) {}
  void Set(int x, int y, uint32_t argb) { pixels[size_t(y) * size_t(width) + size_t(x)] = argb; }
  int width;
  int height;
  std::vector<uint32_t> pixels;
};
