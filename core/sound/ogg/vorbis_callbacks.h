// The two ways the Vorbis file reader reaches its bytes: through an engine
// file (streaming) or from a copy of the whole file in memory.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>

#include "core/file/tfile.h"

namespace TL50 {

// Callbacks over an open engine file; the reader's close deletes the file.
ov_callbacks EngineFileCallbacks();

// A whole file in memory and the reader's position in it.
struct TVorbisMemoryBlock {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;
  uint32_t position = 0;
};

// Callbacks over a TVorbisMemoryBlock; the reader's close deletes it.
ov_callbacks MemoryBlockCallbacks();

}  // namespace TL50
