// The sound source fuzz targets' shared body: the input's front is a sound
// file, registered as a memory file; its tail chooses whether it streams or
// decodes into memory and which reads are made (offsets and counts). Every
// read goes into a buffer of exactly the size asked, so a decoder that
// writes past what it was asked for is caught.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/file/asset_map.h"
#include "core/sound/sound_data_source.h"

namespace TL50 {

template <class Build>
int FuzzSoundSource(const uint8_t* data, size_t size, const char* name, Build build) {
  FuzzedDataProvider input(data, size);
  const bool streaming = input.ConsumeBool();
  const int reads = input.ConsumeIntegralInRange<int>(1, 6);
  std::vector<std::pair<uint32_t, uint32_t>> plan;
  for (int i = 0; i < reads; ++i) {
    const uint32_t offset = input.ConsumeIntegral<uint32_t>();
    const uint32_t count = input.ConsumeIntegralInRange<uint32_t>(1, 262144);
    plan.emplace_back(offset, count);
  }
  const std::vector<uint8_t> file = input.ConsumeRemainingBytes<uint8_t>();
  RegisterMemoryFile(name, file.data(), uint32_t(file.size()));

  TSoundDataSourceHandle source = build(streaming);
  if (source) {
    if (source->GetChannels() < 1 || source->GetChannels() > 2) abort();
    const uint64_t sourceSize = source->GetSize();
    uint32_t position = 0;
    for (const auto& read : plan) {
      // Mostly where the last read ended or inside the sound, sometimes anywhere.
      uint32_t offset = read.first;
      if (offset % 4 == 0) offset = position;
      else if (offset % 4 == 1 && sourceSize > 0) offset = uint32_t(offset % (sourceSize + 4096));
      std::vector<uint8_t> buffer(read.second);
      const uint32_t got = source->Read(buffer.data(), offset, read.second);
      if (got > read.second) abort();
      position = offset + got;
    }
  }
  RegisterMemoryFile(name, nullptr, 0);
  return 0;
}

}  // namespace TL50
