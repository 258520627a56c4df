#include "core/sound/mem_data_source.h"

#include <cstring>
#include <new>

#include "core/base/debug_log.h"

namespace TL50 {

TMemDataSource::TMemDataSource(TSoundDataSource& source)
    : mChannels(source.GetChannels()), mSampleRate(source.GetSampleRate()), mLength(source.GetLength()) {
  const uint32_t stated = uint32_t(source.GetSize());
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[stated > 0 ? stated : 1]);
  if (data == nullptr) {
    WriteLogLine(TString::Format("TMemDataSource: no memory for %u bytes of sound", stated));
    return;
  }
  const uint32_t got = stated > 0 ? source.Read(data.get(), 0, stated) : 0;
  mData = std::move(data);
  mSize = got;
  if (got < stated && mChannels > 0 && mSampleRate > 0) {
    // The length follows the bytes that are really there.
    mLength = float(got) * 0.5f / float(mChannels) / float(mSampleRate);
  }
}

uint32_t TMemDataSource::Read(void* destination, uint32_t offset, uint32_t count) {
  if (offset >= mSize) return 0;
  const uint32_t bytes = count < mSize - offset ? count : mSize - offset;
  std::memcpy(destination, mData.get() + offset, bytes);
  return bytes;
}

}  // namespace TL50
