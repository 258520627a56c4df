// The test game's sprites: a tree of animated sprites playing the demo's
// generated animation ("anims/spinner"): a ring of spinners round a centre
// one, each with a small one on its shoulder, playing the timelines "main"
// (a loop through a label jump), "idle" (a pause keyframe) and "dance"
// (a Lua keyframe, run in the window script, that goes back to "main").
// Clicking a spinner (a pixel hit test) pauses or resumes it. The demo
// screen's backdrop draws the tree and passes it its clicks.
#pragma once

#include "core/base/rect.h"

namespace TrellisDemo {

// Builds the tree around the centre of a width x height display; false (and
// a log line) when the animation is missing.
bool InitDemoSprites(int32_t width, int32_t height);
// Draws the tree inside the frame being drawn.
void DrawDemoSprites();
// Pauses or resumes the spinner under the point (in the coordinates the
// tree is drawn in); false when none is there.
bool ClickDemoSprites(const TL50::TPoint& point);
// Lets the tree and its texture go.
void ReleaseDemoSprites();

}  // namespace TrellisDemo
