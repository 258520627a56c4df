// A whole sound decoded into memory.
//
// Threads: made on a loading thread, read by the sound thread; the size,
// rate, channels and length are set when it is made, so any thread may ask
// for them.
#pragma once

#include <memory>
#include <vector>

#include "core/sound/sound_data_source.h"

namespace TL50 {

class TMemDataSource : public TSoundDataSource {
 public:
  // Decodes the other source from offset 0 to its stated size and keeps the
  // bytes it gave (a truncated stream, or one whose stated size is too
  // large, keeps only what it holds). Sizes of 4 GB and more are cut to
  // their low 32 bits.
  explicit TMemDataSource(TSoundDataSource& source);

  // min(count, size - offset) bytes; nothing at or past the size.
  uint32_t Read(void* destination, uint32_t offset, uint32_t count) override;
  uint64_t GetSize() override { return mSize; }
  uint32_t GetSampleRate() override { return mSampleRate; }
  uint32_t GetChannels() override { return mChannels; }
  float GetLength() override { return mLength; }

 private:
  std::vector<uint8_t> mData;
  uint32_t mSize = 0;
  uint32_t mChannels = 0;
  uint32_t mSampleRate = 0;
  float mLength = 0.0f;
};

}  // namespace TL50
