// The test game's 3D models: the walking character of "models/character.p3d"
// (made at build time) walking in a corner of the window, lit beside
// toon-shaded and inked, each with a light of its own, seen through the
// file's camera.
#pragma once

#include <cstdint>

namespace TrellisDemo {

// Asks for the model file (it loads on the loader thread).
void ModelDemoStart();
void ModelDemoUpdate(float elapsedSeconds);
// Draws once the file has loaded.
void ModelDemoDraw(int32_t width, int32_t height);
void ModelDemoStop();

}  // namespace TrellisDemo
