/*
 * Decodes an Ogg Speex file into 16-bit PCM on demand for the sound system. Open reads the header
 * packets, which fixes the stream's serial. It then scans the file's tail for the last granule
 * position to bound the length. Read pulls packets through ReadPacket and NextStreamPacket,
 * decodes each into mPacketBuffer, and copies out the span from mBufferUsed to mBufferBytes. A
 * read at offset 0 after earlier reads calls Restart, which rewinds the file and rebuilds the
 * decoder from the headers while keeping the format found when opening.
 */
#include "core/sound/speex/speex_data_source.h"

#include <algorithm>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/file/file_api.h"
#include "core/sound/data_source_registry.h"
#include "core/sound/mem_data_source.h"
#include "core/sound/speex/speex_header_packet.h"

namespace TL50 {

namespace {

// The file is fed to the Ogg layer in pieces of this size.
constexpr int32_t kReadPiece = 200;
// A header stating more frames per packet than this is refused, which also bounds the packet
// buffer's size.
constexpr int32_t kMaxFramesPerPacket = 10;
// Sample rates outside 1000 to 96000 Hz are refused by HandleHeader.
constexpr int32_t kMinRate = 1000;
constexpr int32_t kMaxRate = 96000;

void LogText(const char* text) { WriteLogLine(EscapePercent(text)); }

}  // namespace

TSpeexDataSource::TSpeexDataSource() {
  ogg_sync_init(&mSync);
  // Zeroed because no stream state exists until a page arrives; mStreamReady tells whether
  // ogg_stream_init has run.
  std::memset(&mStream, 0, sizeof mStream);
  speex_bits_init(&mBits);
}

TSpeexDataSource::~TSpeexDataSource() {
  DropDecoder();
  // The stream is cleared only if ogg_stream_init ran.
  if (mStreamReady) ogg_stream_clear(&mStream);
  ogg_sync_clear(&mSync);
  speex_bits_destroy(&mBits);
  FileClose(mFile);
}

float TSpeexDataSource::GetLength() {
  if (mChannels == 0 || mSampleRate == 0) return 0.0f;
  // Samples are 16-bit, so bytes x 0.5 is samples, and dividing by channels and rate gives
  // seconds: 176400 bytes of 44100 Hz stereo is 1 s.
  return float(double(mSize) * 0.5 / mChannels / mSampleRate);
}

bool TSpeexDataSource::Open(const TString& name) {
  mName = name;
  // Decoded as it plays, the file is read for as long as the sound plays.
  mFile = FileOpen(name, kFileModeStream);
  if (mFile == nullptr) return false;
  // The first packet must be the Speex header. This logs only when no packet came at all, since
  // HandleHeader logs its own refusals.
  if (!ReadPacket()) {
    if (mPacketsRead == 0) WriteLogLine(TypedFormat("TSpeexDataSource::Open: %s holds no Speex stream", name));
    return false;
  }
  // Reads the comments and extra headers until one states a size or all are read. The header
  // leaves mPacketsRead at 1, so with one extra header the packets at 1 and 2 are read and the
  // loop stops at 3.
  while (mExtraHeaders > 0 && !mSizeStated && int64_t(mPacketsRead) <= int64_t(mExtraHeaders) + 1) {
    if (!ReadPacket()) {
      WriteLogLine(TypedFormat("TSpeexDataSource::Open: %s ends inside its headers", name));
      return false;
    }
  }
  // The decoder's look-ahead and the stream's end count from here on.
  mEndSamples = ReadLastGranule();
  if (!mSizeStated) {
    if (mEndSamples >= 0) {
      // Size from the end granule: 88200 samples per channel in stereo give 352800 bytes.
      mSize = uint64_t(mEndSamples) * mChannels * 2;
    } else {
      WriteLogLine(TypedFormat("TSpeexDataSource::Open: %s states no size and no length; it is streamed", name));
    }
  }
  mOpened = true;
  return true;
}

int64_t TSpeexDataSource::ReadLastGranule() {
  // Saved so that packet reading goes on from the same place after the scan.
  const int32_t resume = mFile->Tell();
  const uint32_t fileSize = mFile->GetSize();
  int64_t last = -1;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // The last 64 KB hold the last page of any ordinary file; a wider window
  // is tried only when they hold none of this stream's.
  for (uint64_t window = 65536;; window *= 2) {
    // The window doubles on each pass (64 KB, then 128 KB, and so on) until it starts at byte 0.
    const uint32_t start = window >= fileSize ? 0 : uint32_t(fileSize - window);
    // Each pass starts the private sync state over, so the new window's bytes are not appended to
    // the last one's.
    ogg_sync_reset(&sync);
    mFile->Seek(int32_t(start), kSeekFromStart);
    for (;;) {
      char* buffer = ogg_sync_buffer(&sync, 65536);
      const uint32_t got = buffer != nullptr ? mFile->Read(buffer, 65536) : 0;
      if (got == 0) break;
      ogg_sync_wrote(&sync, long(got));
      ogg_page page;
      int result;
      while ((result = ogg_sync_pageout(&sync, &page)) != 0) {
        // A negative result means bytes were skipped before a page; the scan goes on.
        if (result < 0) continue;
        const int64_t granule = ogg_page_granulepos(&page);
        // Later pages overwrite earlier ones, so the last matching page wins. A granule of -1 (no
        // packet ends on the page) is passed over.
        if (ogg_page_serialno(&page) == mSerial && granule >= 0) last = granule;
      }
    }
    if (last >= 0 || start == 0) break;
  }
  ogg_sync_clear(&sync);
  mFile->Seek(resume, kSeekFromStart);
  return last;
}

bool TSpeexDataSource::NextStreamPacket(ogg_packet* packet) {
  for (;;) {
    if (mStreamReady) {
      const int result = ogg_stream_packetout(&mStream, packet);
      if (result == 1) {
        // The first packet starting with "Speex" fixes the serial that is followed from then on.
        if (mSerial < 0 && packet->bytes > 4 && std::memcmp(packet->packet, "Speex", 5) == 0) {
          mSerial = mStream.serialno;
        }
        if (mSerial >= 0 && mStream.serialno == mSerial) return true;
        continue;  // a packet of another stream
      }
      if (result < 0) continue;  // a gap; the stream goes on after it
    }
    ogg_page page;
    // Feeds the sync layer kReadPiece bytes at a time until a whole page comes out; the end of the
    // file ends the stream.
    while (ogg_sync_pageout(&mSync, &page) != 1) {
      char* buffer = ogg_sync_buffer(&mSync, kReadPiece);
      const uint32_t got = buffer != nullptr ? mFile->Read(buffer, kReadPiece) : 0;
      if (got == 0) return false;
      ogg_sync_wrote(&mSync, long(got));
    }
    const int serial = ogg_page_serialno(&page);
    // Page bookkeeping for StartDrop is taken only from the followed stream's pages, or from any
    // page before the serial is known.
    if (mSerial < 0 || serial == mSerial) {
      // A page without a granule position (-1) does not become the previous one.
      if (mPageGranule >= 0) mPreviousGranule = mPageGranule;
      mPageGranule = ogg_page_granulepos(&page);
      mPagePackets = ogg_page_packets(&page);
      mPageFirstPacket = mPacketsRead;
      mPageEnds = ogg_page_eos(&page) != 0;
    }
    if (!mStreamReady) {
      ogg_stream_init(&mStream, serial);
      mStreamReady = true;
    } else if (serial != mStream.serialno) {
      ogg_stream_reset_serialno(&mStream, serial);
    }
    ogg_stream_pagein(&mStream, &page);
  }
}

bool TSpeexDataSource::ReadPacket() {
  if (mFailed || mEndOfStream || mFile == nullptr) return false;
  ogg_packet packet;
  if (!NextStreamPacket(&packet)) return false;
  // Packets of the followed stream count from 0: 0 is the header, 1 the comments, 2 up to
  // mExtraHeaders + 1 the extra headers, then audio.
  const int64_t index = mPacketsRead++;
  if (index == 0) {
    if (HandleHeader(packet)) return true;
    // A refused header fails the source until Restart clears mFailed.
    mFailed = true;
    return false;
  }
  if (index == 1) return true;  // the comments
  if (index <= int64_t(mExtraHeaders) + 1) {
    HandleExtraHeader(packet);
    return true;
  }
  return DecodeAudio(packet);
}

bool TSpeexDataSource::HandleHeader(const ogg_packet& packet) {
  TSpeexStreamHeader header;
  if (!ParseSpeexHeaderPacket(packet.packet, packet.bytes, &header)) {
    WriteLogLine(TypedFormat("TSpeexDataSource: %s: the Speex header is incomplete", mName));
    return false;
  }
  if (header.mode < 0 || header.mode > 2 || header.versionId > 1) {
    WriteLogLine(TypedFormat("TSpeexDataSource: %s: mode %d of version %d cannot be decoded", mName,
                             header.mode, header.versionId));
    return false;
  }
  const SpeexMode* mode = speex_lib_get_mode(header.mode);
  if (mode->bitstream_version < header.modeBitstreamVersion) {
    LogText("The file was encoded with a newer version of Speex. You need to upgrade in order to play it.");
    return false;
  }
  if (mode->bitstream_version > header.modeBitstreamVersion) {
    LogText("The file was encoded with an older version of Speex. You need to upgrade your encoder before it "
            "will work with Trellis.");
    return false;
  }
  // A header stating 0 frames per packet is read as 1.
  const int32_t framesPerPacket = header.framesPerPacket == 0 ? 1 : header.framesPerPacket;
  if (header.channels < 1 || header.channels > 2 || framesPerPacket < 1 ||
      framesPerPacket > kMaxFramesPerPacket || header.rate < kMinRate || header.rate > kMaxRate) {
    WriteLogLine(TypedFormat("TSpeexDataSource: %s: unusable header (%d channels, %d frames per packet, %d Hz)",
                             mName, header.channels, header.framesPerPacket, header.rate));
    return false;
  }
  if (mOpened && (uint32_t(header.rate) != mSampleRate || uint32_t(header.channels) != mChannels)) {
    // Started over, the stream must be what the instances playing it were
    // made for: the format stays as it was opened.
    WriteLogLine(TypedFormat("TSpeexDataSource: %s: its header changed since it was opened (%d channels, %d Hz); "
                             "it plays no further",
                             mName, header.channels, header.rate));
    return false;
  }

  // Any decoder left from an earlier header is freed before a new one is made.
  DropDecoder();
  mDecoder = speex_decoder_init(mode);
  if (mDecoder == nullptr) {
    LogText("Decoder initialization failed.");
    return false;
  }
  int enhance = 1;
  speex_decoder_ctl(mDecoder, SPEEX_SET_ENH, &enhance);
  int frameSize = 0;
  speex_decoder_ctl(mDecoder, SPEEX_GET_FRAME_SIZE, &frameSize);
  mFrameSize = frameSize;
  int lookahead = 0;
  speex_decoder_ctl(mDecoder, SPEEX_GET_LOOKAHEAD, &lookahead);
  mDecoderLookahead = lookahead;
  // The encoder's look-ahead of this mode, for a stream whose granule
  // positions cannot tell it.
  if (void* encoder = speex_encoder_init(mode)) {
    lookahead = 0;
    speex_encoder_ctl(encoder, SPEEX_GET_LOOKAHEAD, &lookahead);
    mEncoderLookahead = lookahead;
    speex_encoder_destroy(encoder);
  }
  mFramesPerPacket = framesPerPacket;
  if (!mOpened) {
    mSampleRate = uint32_t(header.rate);
    mChannels = uint32_t(header.channels);
  }
  mExtraHeaders = header.extraHeaders > 0 ? header.extraHeaders : 0;
  // Room for one packet: frames x frame size x channels samples, so 2 frames of 160 samples in
  // stereo need 640.
  mPacketBuffer.assign(size_t(mFramesPerPacket) * size_t(mFrameSize) * mChannels, 0);
  mBufferBytes = 0;
  mBufferUsed = 0;
  // For stereo, the standard handler passes in-band stereo data to mStereo, which DecodeAudio then
  // uses to expand each frame.
  if (mChannels > 1) {
    mStereo = speex_stereo_state_init();
    SpeexCallback callback;
    callback.callback_id = SPEEX_INBAND_STEREO;
    callback.func = speex_std_stereo_request_handler;
    callback.data = mStereo;
    callback.reserved1 = nullptr;
    callback.reserved2 = 0;
    speex_decoder_ctl(mDecoder, SPEEX_SET_HANDLER, &callback);
  }
  return true;
}

void TSpeexDataSource::HandleExtraHeader(const ogg_packet& packet) {
  // The size is the one found when opening.
  if (mOpened) return;
  uint64_t size = 0;
  switch (ParseWaveSizePacket(packet.packet, packet.bytes, &size)) {
    case kWaveSizeValid:
      mSize = size;
      mSizeStated = true;
      break;
    // An unusable WAVESIZE is logged only while no valid one has been seen; the size stays as it
    // was.
    case kWaveSizeInvalid:
      if (!mSizeStated) {
        WriteLogLine(TypedFormat("TSpeexDataSource: %s: its WAVESIZE: is no size", mName));
      }
      break;
    case kNoWaveSize:
      break;
  }
}

int64_t TSpeexDataSource::StartDrop(int32_t packetFrames) const {
  const int64_t packetSamples = int64_t(packetFrames) * mFrameSize;
  const int64_t firstAudio = int64_t(mExtraHeaders) + 2;
  // Packets on this page before the first audio packet are not counted. A page starting at packet
  // 1 with one extra header (first audio at 3) has 2 subtracted.
  const int64_t onPage = int64_t(mPagePackets) - std::max<int64_t>(0, firstAudio - mPageFirstPacket);
  int64_t skip = mEncoderLookahead;
  if (mPageGranule >= 0 && onPage > 0) {
    // What the page's packets decode to beyond what its granule position
    // counts is the encoder's look-ahead; on a last page it also holds the
    // padding of the end, so there the look-ahead is taken from the mode.
    const int64_t excess = onPage * packetSamples - (mPageGranule - mPreviousGranule);
    skip = mPageEnds ? std::min<int64_t>(skip, excess) : excess;
    // Clamped to at least 0 and at most what the page decodes to.
    skip = std::min(std::max<int64_t>(skip, 0), onPage * packetSamples);
  }
  return skip + mDecoderLookahead;
}

bool TSpeexDataSource::DecodeAudio(const ogg_packet& packet) {
  // The packet's end-of-stream flag ends the source after this packet is given out.
  if (packet.e_o_s) mEndOfStream = true;
  speex_bits_read_from(&mBits, reinterpret_cast<char*>(packet.packet), int(packet.bytes));
  const size_t frameSamples = size_t(mFrameSize) * mChannels;
  int32_t frames = 0;
  for (int32_t frame = 0; frame < mFramesPerPacket; ++frame) {
    spx_int16_t* out = mPacketBuffer.data() + frame * frameSamples;
    const int result = speex_decode_int(mDecoder, &mBits, out);
    if (result == -1) {
      // The end: of the stream when the packet gives no frame at all, else
      // of a packet that holds fewer frames than the header states.
      if (frames == 0) mEndOfStream = true;
      break;
    }
    if (result == -2) {
      LogText("Decoding error: corrupted stream?");
      mFailed = true;
      return false;
    }
    // A negative count of bits left means the decoder read beyond the packet.
    if (speex_bits_remaining(&mBits) < 0) {
      LogText("Decoding overflow: corrupted stream?");
      mFailed = true;
      return false;
    }
    if (mChannels == 2) speex_decode_stereo_int(out, mFrameSize, mStereo);
    ++frames;
  }
  // Worked out once per start, from the first audio packet; Restart sets it back to -1.
  if (mDropSamples < 0) {
    // The look-ahead is worked out from what the first packet holds: a
    // header that states more frames would have it drop the whole sound.
    if (frames > 0 && frames < mFramesPerPacket && !mEndOfStream && !mFramesWarned) {
      WriteLogLine(TypedFormat("TSpeexDataSource: %s: its header states %d frames per packet, its packets hold %d; "
                               "they are played as they are",
                               mName, mFramesPerPacket, frames));
      mFramesWarned = true;
    }
    mDropSamples = StartDrop(frames > 0 && frames < mFramesPerPacket ? frames : mFramesPerPacket);
  }
  // Samples per channel: the look-ahead is dropped from the front, and
  // nothing goes past the end the stream claims.
  const int64_t decoded = int64_t(frames) * mFrameSize;
  // For example, with 400 samples still to drop and 320 decoded, all 320 are dropped and 80 stay
  // for the next packet.
  const int64_t first = std::min(mDropSamples, decoded);
  mDropSamples -= first;
  int64_t last = decoded;
  if (mEndSamples >= 0) {
    // The end claim cuts the packet: with mEndSamples 1000, mSamplesOut 900, first 0 and 320
    // decoded, only 100 are given out and the stream ends.
    last = std::min(last, first + std::max<int64_t>(0, mEndSamples - mSamplesOut));
    if (mSamplesOut + (last - first) >= mEndSamples) mEndOfStream = true;
  }
  mSamplesOut += last - first;
  // Byte offsets into mPacketBuffer, between which Read copies.
  mBufferUsed = uint32_t(first * mChannels * 2);
  mBufferBytes = uint32_t(last * mChannels * 2);
  return true;
}

void TSpeexDataSource::DropDecoder() {
  if (mDecoder != nullptr) speex_decoder_destroy(mDecoder);
  mDecoder = nullptr;
  if (mStereo != nullptr) speex_stereo_state_destroy(mStereo);
  mStereo = nullptr;
}

void TSpeexDataSource::Restart() {
  DropDecoder();
  if (mStreamReady) ogg_stream_clear(&mStream);
  // Zeroed again so that the next page sets up a fresh stream state through ogg_stream_init.
  std::memset(&mStream, 0, sizeof mStream);
  mStreamReady = false;
  ogg_sync_reset(&mSync);
  if (mFile != nullptr) mFile->Seek(0, kSeekFromStart);
  speex_bits_reset(&mBits);
  mSerial = -1;
  mPacketsRead = 0;
  mBufferBytes = 0;
  mBufferUsed = 0;
  mEndOfStream = false;
  mFailed = false;
  mPosition = 0;
  mPageGranule = -1;
  mPreviousGranule = 0;
  mPagePackets = 0;
  mPageFirstPacket = 0;
  mPageEnds = false;
  mDropSamples = -1;
  mSamplesOut = 0;
}

uint32_t TSpeexDataSource::Read(void* destination, uint32_t offset, uint32_t count) {
  // Offset 0 after anything was read starts over. Any other offset is not used, and reading goes
  // on where it stopped.
  if (offset == 0 && mPosition != 0) Restart();
  // Counts requested bytes, only to tell whether anything was read since the start.
  mPosition += count;
  uint8_t* out = static_cast<uint8_t*>(destination);
  const uint8_t* buffer = reinterpret_cast<const uint8_t*>(mPacketBuffer.data());
  uint32_t copied = 0;
  while (copied < count) {
    if (mBufferUsed < mBufferBytes) {
      const uint32_t bytes = std::min(count - copied, mBufferBytes - mBufferUsed);
      std::memcpy(out + copied, buffer + mBufferUsed, bytes);
      mBufferUsed += bytes;
      copied += bytes;
      continue;
    }
    // Each ReadPacket may refill mPacketBuffer. Header packets read after a restart leave nothing
    // to copy, so the loop reads on.
    if (!ReadPacket()) break;
    // Fetched again because a header after a restart reassigns mPacketBuffer, which can move its
    // storage.
    buffer = reinterpret_cast<const uint8_t*>(mPacketBuffer.data());
  }
  return copied;
}

TSoundDataSourceHandle TSpeexDataSourceBuilder::Build(const TString& fileName, bool streaming) {
  auto source = std::make_shared<TSpeexDataSource>();
  if (!source->Open(fileName)) return TSoundDataSourceHandle();
  // A sound that is not streamed and is shorter than kInMemoryMaxSeconds is returned as a
  // TMemDataSource built from the opened source.
  if (!streaming && source->GetLength() < kInMemoryMaxSeconds) return std::make_shared<TMemDataSource>(*source);
  return source;
}

void RegisterSpeexBuilder() {
  // Static, so the pointer handed to the registry stays valid for the program's life.
  static TSpeexDataSourceBuilder builder;
  RegisterDataSourceBuilder("spx", &builder);
}

}  // namespace TL50
