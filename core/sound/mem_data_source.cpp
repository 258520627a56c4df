#include "core/sound/mem_data_source.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/base/debug_log.h"

namespace TL50 {

TMemDataSource::TMemDataSource(TSoundDataSource& source)
    : mChannels(source.GetChannels()), mSampleRate(source.GetSampleRate()), mLength(source.GetLength()) {
  const uint32_t stated = uint32_t(source.GetSize());
  // The stated size comes from the file's headers: memory grows with the
  // bytes that really decode, a piece at a time, never by the claim alone.
  constexpr uint32_t kPiece = 1 << 20;
  std::vector<uint8_t> bytes;
  uint32_t got = 0;
  while (got < stated) {
    const uint32_t want = stated - got < kPiece ? stated - got : kPiece;
    try {
      bytes.resize(size_t(got) + want);
    } catch (const std::bad_alloc&) {
      WriteLogLine(TString::Format("TMemDataSource: no memory for %u bytes of sound", stated));
      break;
    }
    const uint32_t read = source.Read(bytes.data() + got, got, want);
    got += read;
    if (read < want) break;
  }
  bytes.resize(got);
  bytes.shrink_to_fit();
  mData = std::move(bytes);
  mSize = got;
  if (got < stated && mChannels > 0 && mSampleRate > 0) {
    // The length follows the bytes that are really there.
    mLength = float(got) * 0.5f / float(mChannels) / float(mSampleRate);
  }
}

uint32_t TMemDataSource::Read(void* destination, uint32_t offset, uint32_t count) {
  if (offset >= mSize) return 0;
  const uint32_t bytes = count < mSize - offset ? count : mSize - offset;
  std::memcpy(destination, mData.data() + offset, bytes);
  return bytes;
}

}  // namespace TL50
