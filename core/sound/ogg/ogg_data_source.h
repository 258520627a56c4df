// Ogg Vorbis sounds through the Vorbis file reader, streamed from the
// engine file or decoded from a copy of the whole file in memory. A chained
// file plays its links in turn while they keep the first link's rate and
// channels; its size and length count those links only.
//
// Threads: opened on a loading thread, read by the sound thread only; the
// size, rate, channels and length are set by Open alone, so any thread may
// ask for them once it is shared.
#pragma once

#include <vorbis/vorbisfile.h>

#include "core/sound/sound_data_source.h"

namespace TL50 {

class TOggDataSource : public TSoundDataSource {
 public:
  TOggDataSource();
  ~TOggDataSource() override;

  uint32_t Read(void* destination, uint32_t offset, uint32_t count) override;
  uint64_t GetSize() override { return mSize; }
  uint32_t GetSampleRate() override { return mSampleRate; }
  uint32_t GetChannels() override { return mChannels; }
  float GetLength() override { return mLength; }

  // Opens the file (or, failing that, name + ".ogg"); streaming reads it
  // as it plays, otherwise the whole file is copied into memory first.
  // False, logged, when no Vorbis stream can be read from it. Only before
  // the source is shared.
  virtual bool Open(const TString& name, bool streaming);

 private:
  bool SeekTo(uint32_t offset);
  // Decodes into the destination; fewer bytes only at the end.
  uint32_t Decode(char* destination, uint32_t count);

  uint32_t mSampleRate = 0;
  uint32_t mChannels = 0;
  float mLength = 0.0f;
  uint64_t mSize = 0;
  // The links played: those of the first link's format, from the first on.
  long mLinks = 0;
  OggVorbis_File mVorbis;
  bool mOpen = false;
  uint32_t mPosition = 0;
  // A read that ends inside a sample frame keeps the frame's other bytes
  // here for the read that follows it.
  char mCarry[8];
  uint32_t mCarryBytes = 0;
  uint32_t mCarryUsed = 0;
};

class TOggDataSourceBuilder : public TSoundDataSourceBuilder {
 public:
  // Not streaming, a sound under two seconds (or any sound when the setting
  // "keepogguncompressed" is on) is decoded into memory at once.
  TSoundDataSourceHandle Build(const TString& fileName, bool streaming) override;
};

// Registers the builder for "ogg".
void RegisterOggBuilder();

}  // namespace TL50
