// The test game's picture: over the background colour, textured quads
// blended over each other and turning with time. The texture (a soft disc
// with a bright rim) is made with the graphics device itself.
#pragma once

#include <cstdint>

namespace TrellisDemo {

// One frame of width x height game pixels at the time in seconds.
void DrawDemoQuads(uint32_t background, float seconds, int32_t width, int32_t height);
// Drops the texture (before the device goes).
void ReleaseDemoQuads();

}  // namespace TrellisDemo
