// The test game's sounds, until the game has its own: the menu music loops
// in volume group 1, a click (group 0) answers every left press, and the M
// key mutes and unmutes the master volume.
#pragma once

#include <cstdint>

namespace TrellisDemo {

// Starts the music (fading in); nothing, logged, without the demo sounds.
void StartDemoSounds();
void PlayDemoClick();
// Toggles the master volume between 0 and 1; the volume now.
float ToggleDemoMute();
// The key that mutes.
constexpr int32_t kDemoMuteKey = 'M';
void StopDemoSounds();

}  // namespace TrellisDemo
