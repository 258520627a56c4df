// The two sets of sounds the tool writes: the fixtures of the sound tests
// and the demo asset tree's sounds. Each writes below a folder that exists
// and makes the sub-folders it needs; false after the first failure.
#pragma once

#include <cstddef>
#include <string>

namespace sound_writer {

bool WriteFixtureSounds(const std::string& folder);
bool WriteDemoSounds(const std::string& folder);

// Writes a copy of the first `bytes` bytes of one file to another.
bool WriteTruncatedCopy(const std::string& from, const std::string& to, size_t bytes);

}  // namespace sound_writer
