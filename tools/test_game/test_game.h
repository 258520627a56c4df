// A tiny game on the engine: it opens the display the settings ask for and
// draws turning, blended, textured quads over a background colour, which
// keys and clicks change, with music and clicks (demo_sounds.h), streams the
// demo particle effect from the pointer (particle_demo.h), and hands every
// event, frame step and frame to the window manager, whose script runs the
// demo's "scripts/demo_mainloop.lua". Closing the window ends it.
#pragma once

#include <cstdint>

#include "core/window/input_event.h"

namespace TrellisDemo {

struct TDemoOptions {
  // Frames to present before quitting; 0 runs until the window is closed.
  int32_t frames = 0;
  // Prints "first frame presented" on stdout once the first frame is out.
  bool reportFirstFrame = false;
};

void SetDemoOptions(const TDemoOptions& options);

bool DemoInit(const char* commandLine);
bool DemoEvent(TL50::TInputEvent* event);
void DemoDraw();
void DemoUpdate(float elapsedSeconds);
void DemoShutdown();

// The colour a frame is filled with (packed ARGB).
uint32_t GetDemoColor();
// Seconds of game time so far.
float GetDemoSeconds();

}  // namespace TrellisDemo
