// Sound data sources: a sound file seen as 16-bit signed little-endian PCM
// that the spooler reads by byte offset, and the builders that open a file
// of one extension as such a source.
//
// Threads: a source is made on the thread that loads its sound (the loader
// thread, or the caller of TAsset::LoadNow); from then on only the sound
// thread reads its PCM. Its size, rate, channels and length are fixed by
// then and never written again, so any thread may ask for them (the main
// thread makes new instances from them while the sound thread decodes).
// Builders are called from the loading threads.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

namespace TL50 {

class TSoundDataSource {
 public:
  TSoundDataSource() = default;
  virtual ~TSoundDataSource() = default;
  TSoundDataSource(const TSoundDataSource&) = delete;
  TSoundDataSource& operator=(const TSoundDataSource&) = delete;

  // Copies PCM from the byte offset on; fewer bytes than asked means the
  // end was reached.
  virtual uint32_t Read(void* destination, uint32_t offset, uint32_t count) = 0;
  // Total PCM bytes.
  virtual uint64_t GetSize() = 0;
  virtual uint32_t GetSampleRate() = 0;
  // 1 or 2.
  virtual uint32_t GetChannels() = 0;
  // Seconds.
  virtual float GetLength() = 0;
};

using TSoundDataSourceHandle = std::shared_ptr<TSoundDataSource>;

class TSoundDataSourceBuilder {
 public:
  // The file opened as a source (streaming from the file, or decoded into
  // memory when that is allowed); empty when it cannot be opened.
  virtual TSoundDataSourceHandle Build(const TString& fileName, bool streaming) = 0;
  virtual ~TSoundDataSourceBuilder() = default;
};

// Sources shorter than this are decoded into memory when the sound asks
// not to stream.
constexpr float kInMemoryMaxSeconds = 2.0f;

}  // namespace TL50
