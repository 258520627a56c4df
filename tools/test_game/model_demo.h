// The test game's 3D models: the walking character of "models/character.p3d"
// (made at build time) walking in a corner of the window, lit beside
// toon-shaded and inked, and its COLLADA copy "models/character.dae" (with
// a hat) beside them, each with a light of its own, seen through the binary
// file's camera.
#pragma once

#include <cstdint>

namespace TrellisDemo {

// Asks for the model files (they load on the loader thread).
void ModelDemoStart();
void ModelDemoUpdate(float elapsedSeconds);
// Draws once the files have loaded.
void ModelDemoDraw(int32_t width, int32_t height);
void ModelDemoStop();

}  // namespace TrellisDemo
