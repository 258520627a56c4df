// The engine's volume convention: linear factors from 0 to 1 multiplied
// together (master x group x instance x fade), given to the device as an
// attenuation in hundredths of a decibel.
#pragma once

#include <cstdint>

namespace TL50 {

// kSoundVolumeMin (-10000, silence) for a gain of exactly 0, else
// trunc(-(1 - gain) x 5000): -5000 just above silence, 0 at full gain. A
// gain above 1 gives a positive value, which the device refuses.
int32_t GainToAttenuation(float gain);

}  // namespace TL50
