// The test game's texts, from the demo's "strings.xml": a title, a
// paragraph with markup in the three demo fonts whose link takes its hover
// colour under the pointer, the score line with its two arguments, and a
// text sprite that turns and breathes in the middle of the window.
#pragma once

#include "core/window/input_event.h"

namespace TrellisDemo {

void TextDemoStart();
// Follows the pointer for the link; key presses count up the score. Never
// consumes.
void TextDemoEvent(const TL50::TInputEvent& event);
void TextDemoUpdate(float elapsedSeconds);
void TextDemoDraw();
void TextDemoStop();

}  // namespace TrellisDemo
