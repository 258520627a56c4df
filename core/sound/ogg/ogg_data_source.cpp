#include "core/sound/ogg/ogg_data_source.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/file/file_api.h"
#include "core/settings/global_settings.h"
#include "core/sound/data_source_registry.h"
#include "core/sound/mem_data_source.h"
#include "core/sound/ogg/vorbis_callbacks.h"

namespace TL50 {

namespace {

constexpr uint32_t kUnknownPosition = 0xFFFFFFFF;

// Streamed, the file is read for as long as the sound plays.
TFile* OpenSoundFile(const TString& name, bool streaming) {
  const int32_t mode = streaming ? kFileModeStream : kFileModeRead;
  TFile* file = FileOpen(name, mode);
  if (file == nullptr) file = FileOpen(name.Concat(".ogg"), mode);
  return file;
}

// The whole file in a block; null (file closed) when it cannot be read.
TVorbisMemoryBlock* ReadWholeFile(TFile* file) {
  file->Seek(0, kSeekFromEnd);
  const int32_t size = file->Tell();
  file->Seek(0, kSeekFromStart);
  TVorbisMemoryBlock* block = nullptr;
  if (size >= 0) {
    block = new (std::nothrow) TVorbisMemoryBlock;
    if (block != nullptr) {
      block->bytes.reset(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
      if (block->bytes == nullptr) {
        delete block;
        block = nullptr;
      } else {
        block->size = file->Read(block->bytes.get(), uint32_t(size));
      }
    }
  }
  FileClose(file);
  return block;
}

}  // namespace

TOggDataSource::TOggDataSource() { std::memset(&mVorbis, 0, sizeof mVorbis); }

TOggDataSource::~TOggDataSource() {
  if (mOpen) ov_clear(&mVorbis);
}

bool TOggDataSource::Open(const TString& name, bool streaming) {
  if (mOpen) {
    ov_clear(&mVorbis);
    mOpen = false;
  }
  TFile* file = OpenSoundFile(name, streaming);
  if (file == nullptr) return false;

  int result;
  if (streaming) {
    result = ov_open_callbacks(file, &mVorbis, nullptr, 0, EngineFileCallbacks());
    // A failed open leaves the source to its owner.
    if (result != 0) FileClose(file);
  } else {
    TVorbisMemoryBlock* block = ReadWholeFile(file);
    result = block != nullptr ? ov_open_callbacks(block, &mVorbis, nullptr, 0, MemoryBlockCallbacks()) : -1;
    if (result != 0) delete block;
  }
  if (result != 0) {
    WriteLogLine(TString("OGG file could not be opened"));
    return false;
  }
  mOpen = true;

  const vorbis_info* info = ov_info(&mVorbis, 0);
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 1) {
    WriteLogLine(TypedFormat("TOggDataSource::Open: %s has no playable stream", name));
    ov_clear(&mVorbis);
    mOpen = false;
    return false;
  }
  mSampleRate = uint32_t(info->rate);
  mChannels = uint32_t(info->channels);
  // A chained file plays its links while they keep the first one's format;
  // a link of another rate or channel count ends the sound.
  const long links = ov_streams(&mVorbis);
  ogg_int64_t frames = 0;
  double seconds = 0.0;
  for (mLinks = 0; mLinks < links; ++mLinks) {
    const vorbis_info* link = ov_info(&mVorbis, mLinks);
    if (link == nullptr || link->rate != info->rate || link->channels != info->channels) {
      WriteLogLine(TypedFormat("TOggDataSource::Open: link %d of %s changes the format (%d Hz, %d channels); the "
                               "sound ends before it",
                               int32_t(mLinks), name, int32_t(link != nullptr ? link->rate : 0),
                               int32_t(link != nullptr ? link->channels : 0)));
      break;
    }
    const ogg_int64_t linkFrames = ov_pcm_total(&mVorbis, mLinks);
    if (linkFrames < 0) break;
    frames += linkFrames;
    const double linkSeconds = ov_time_total(&mVorbis, mLinks);
    if (linkSeconds > 0.0) seconds += linkSeconds;
  }
  mLength = float(seconds);
  mSize = uint64_t(frames) * mChannels * 2;
  ov_pcm_seek(&mVorbis, 0);
  mPosition = 0;
  return true;
}

bool TOggDataSource::SeekTo(uint32_t offset) {
  const int result = ov_pcm_seek(&mVorbis, ogg_int64_t(offset / (2 * mChannels)));
  if (result != 0) {
    WriteLogLine(TString::Format("TOggDataSource::Read: seek to byte %u failed (%d)", offset, result));
    // Where the reader stands now is unknown: the next read seeks again.
    mPosition = kUnknownPosition;
    mCarryBytes = 0;
    mCarryUsed = 0;
    return false;
  }
  mPosition = offset;
  mCarryBytes = 0;
  mCarryUsed = 0;
  return true;
}

uint32_t TOggDataSource::Decode(char* destination, uint32_t count) {
  uint32_t got = 0;
  int link = 0;
  while (got < count) {
    const uint32_t want = count - got;
    const long result =
        ov_read(&mVorbis, destination + got, int(want > 0x40000000 ? 0x40000000 : want), 0, 2, 1, &link);
    if (result == OV_HOLE) continue;  // a gap in the data: go on after it
    if (result <= 0) break;            // the end, or an error the stream cannot recover from
    if (link >= mLinks) break;         // a link of another format: the sound ended before it
    got += uint32_t(result);
  }
  return got;
}

uint32_t TOggDataSource::Read(void* destination, uint32_t offset, uint32_t count) {
  if (!mOpen) return 0;
  // At or past the end there is nothing to decode, and nothing past it is
  // given out.
  if (offset >= mSize) return 0;
  if (count > mSize - offset) count = uint32_t(mSize - offset);
  if (offset != mPosition && !SeekTo(offset)) return 0;
  char* out = static_cast<char*>(destination);
  uint32_t got = 0;
  if (mCarryUsed < mCarryBytes) {
    const uint32_t bytes = std::min(count, mCarryBytes - mCarryUsed);
    std::memcpy(out, mCarry + mCarryUsed, bytes);
    mCarryUsed += bytes;
    got = bytes;
  }
  // The reader hands out whole sample frames only.
  const uint32_t frameBytes = 2 * mChannels;
  const uint32_t whole = (count - got) / frameBytes * frameBytes;
  const uint32_t decoded = Decode(out + got, whole);
  got += decoded;
  if (decoded == whole && got < count) {
    mCarryBytes = Decode(mCarry, frameBytes);
    mCarryUsed = std::min(count - got, mCarryBytes);
    std::memcpy(out + got, mCarry, mCarryUsed);
    got += mCarryUsed;
  }
  mPosition += got;
  return got;
}

TSoundDataSourceHandle TOggDataSourceBuilder::Build(const TString& fileName, bool streaming) {
  auto source = std::make_shared<TOggDataSource>();
  if (!source->Open(fileName, streaming)) return TSoundDataSourceHandle();
  if (!streaming && (source->GetLength() < kInMemoryMaxSeconds || IsEnabled("keepogguncompressed"))) {
    return std::make_shared<TMemDataSource>(*source);
  }
  return source;
}

void RegisterOggBuilder() {
  static TOggDataSourceBuilder builder;
  RegisterDataSourceBuilder("ogg", &builder);
}

}  // namespace TL50
