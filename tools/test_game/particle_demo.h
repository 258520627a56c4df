// The test game's particle effect: the demo effect ("fx/demo.lua") streaming
// from the pointer, stepped in fixed 12 ms steps and drawn over the game's
// colour. The R key starts it again.
#pragma once

#include "core/window/input_event.h"

namespace TrellisDemo {

void ParticleDemoStart();
// Follows the pointer; the R key restarts the effect. Never consumes.
void ParticleDemoEvent(const TL50::TInputEvent& event);
void ParticleDemoUpdate(float elapsedSeconds);
void ParticleDemoDraw();
void ParticleDemoStop();

}  // namespace TrellisDemo
