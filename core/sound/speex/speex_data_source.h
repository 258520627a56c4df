// Speex speech in an Ogg stream, decoded packet by packet as it is read.
// The source cannot seek: a read at offset 0 starts it over from the top
// of the file, any other offset continues where the last read ended.
//
// A packet is decoded frame by frame up to the count the header states, or
// to its end when it holds fewer (the packets are trusted over the header).
//
// What it gives out is what the stream's granule positions claim: the
// encoder's and the decoder's look-ahead are dropped at the start, and the
// sound ends at the last page's granule position. The size is the
// "WAVESIZE:" of an extra header when there is one, else that granule
// position's.
//
// Threads: opened on a loading thread, read and decoded by the sound thread
// only. The size, rate and channels are fixed once it is open (starting
// over keeps them), so any thread may ask for them and for the length.
#pragma once

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_stereo.h>

#include <vector>

#include "core/file/tfile.h"
#include "core/sound/sound_data_source.h"

namespace TL50 {

class TSpeexDataSource : public TSoundDataSource {
 public:
  // The size of a stream that states neither a size nor a length.
  static constexpr uint64_t kUnknownSize = 2147483647;

  TSpeexDataSource();
  ~TSpeexDataSource() override;

  uint32_t Read(void* destination, uint32_t offset, uint32_t count) override;
  uint64_t GetSize() override { return mSize; }
  uint32_t GetSampleRate() override { return mSampleRate; }
  uint32_t GetChannels() override { return mChannels; }
  // size x 0.5 / channels / rate.
  float GetLength() override;

  // Opens the file (no extension is added), reads its headers up to the
  // one that states the size, and the last page's granule position; false,
  // logged, when the headers cannot be read. Once, before the source is
  // shared.
  bool Open(const TString& name);

 private:
  // Reads and handles the next packet of the Speex stream; false when no
  // packet could be read or it could not be handled.
  bool ReadPacket();
  bool NextStreamPacket(ogg_packet* packet);
  bool HandleHeader(const ogg_packet& packet);
  void HandleExtraHeader(const ogg_packet& packet);
  bool DecodeAudio(const ogg_packet& packet);
  // The samples (per channel) to drop before the first one given out: the
  // decoder's look-ahead and what the first audio page's granule position
  // says the encoder's was, its packets holding packetFrames frames each.
  int64_t StartDrop(int32_t packetFrames) const;
  // The granule position of the stream's last page that has one; -1 when
  // none is found. The file's position is kept.
  int64_t ReadLastGranule();
  // Drops the decoder, the stream and the packet buffer; the file goes back
  // to its start.
  void Restart();
  void DropDecoder();

  TString mName;
  TFile* mFile = nullptr;
  ogg_sync_state mSync;
  ogg_stream_state mStream;
  bool mStreamReady = false;
  int64_t mSerial = -1;
  void* mDecoder = nullptr;
  SpeexBits mBits;
  SpeexStereoState* mStereo = nullptr;
  int32_t mPacketsRead = 0;
  int32_t mExtraHeaders = 0;
  int32_t mFramesPerPacket = 1;
  int32_t mFrameSize = 0;
  int32_t mEncoderLookahead = 0;
  int32_t mDecoderLookahead = 0;
  // The page the packets come from now, and the granule position of the
  // one before it of this stream.
  int64_t mPageGranule = -1;
  int64_t mPreviousGranule = 0;
  int32_t mPagePackets = 0;
  int32_t mPageFirstPacket = 0;
  bool mPageEnds = false;
  // Samples per channel still to drop, given out so far, and where the
  // sound ends (-1: where the data ends).
  int64_t mDropSamples = -1;
  int64_t mSamplesOut = 0;
  int64_t mEndSamples = -1;
  std::vector<int16_t> mPacketBuffer;
  uint32_t mBufferBytes = 0;
  uint32_t mBufferUsed = 0;
  bool mEndOfStream = false;
  bool mFailed = false;
  bool mSizeStated = false;
  bool mFramesWarned = false;
  // Set at the end of Open: from then on the size, rate and channels are
  // only read.
  bool mOpened = false;
  uint32_t mSampleRate = 0;
  uint32_t mChannels = 0;
  uint64_t mSize = kUnknownSize;
  uint64_t mPosition = 0;
};

class TSpeexDataSourceBuilder : public TSoundDataSourceBuilder {
 public:
  // Not streaming, a sound under two seconds is decoded into memory at once.
  TSoundDataSourceHandle Build(const TString& fileName, bool streaming) override;
};

// Registers the builder for "spx".
void RegisterSpeexBuilder();

}  // namespace TL50
