// Where the test game's parts lie in its window, so that none covers
// another: the texts in a band along the top, the demo screen's panel in
// the middle, the ring of animated sprites left of it and the turning text
// sprite right of it, and the turning quads behind them, below the texts.
// Everything scales with the window (800 x 600 by default).
#pragma once

#include <algorithm>
#include <cstdint>

namespace TrellisDemo {

struct TDemoLayout {
  // The sprite ring: its centre (where the large spinner stands) and the
  // distance of the ring's spinners from it.
  float ringX, ringY, ringRadius;
  // The turning text sprite's centre.
  float textSpriteX, textSpriteY;
  // The centre the quads circle and the reach of their orbit.
  float quadsX, quadsY, quadsOrbitX, quadsOrbitY;
};

inline TDemoLayout GetDemoLayout(int32_t width, int32_t height) {
  const float w = float(width);
  const float h = float(height);
  TDemoLayout layout;
  layout.ringX = w * 0.2f;
  layout.ringY = h * 0.68f;
  layout.ringRadius = std::min(w * 0.15f, h * 0.2f);
  layout.textSpriteX = w * 0.78f;
  layout.textSpriteY = h * 0.72f;
  layout.quadsX = w * 0.5f;
  layout.quadsY = h * 0.62f;
  layout.quadsOrbitX = std::min(w, h) * 0.3f;
  layout.quadsOrbitY = h * 0.22f;
  return layout;
}

}  // namespace TrellisDemo
