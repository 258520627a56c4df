// Decoding cost of the engine's sound sources against the codecs' own
// loops over the same files: the Ogg source (streamed through the engine's
// file layer) against ov_read on the file, and the Speex source against
// Ogg paging plus speex_decode_int. The sources are read as the spooler
// reads them, in 256 KB pieces. Compare the times of each pair.
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_header.h>
#include <speex/speex_stereo.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/sound/ogg/ogg_data_source.h"
#include "core/sound/speex/speex_data_source.h"

namespace {

using namespace TL50;

constexpr uint32_t kPiece = 262144;

std::string Fixture(const char* name) { return std::string(TRELLIS_SOUND_FIXTURE_DIR) + "/" + name; }

// Reads the source from its start to its end as the spooler does; the bytes read.
size_t ReadToEnd(TSoundDataSource& source, std::vector<uint8_t>& buffer) {
  size_t bytes = 0;
  for (uint32_t offset = 0;;) {
    const uint32_t got = source.Read(buffer.data(), offset, kPiece);
    offset += got;
    bytes += got;
    if (got < kPiece) return bytes;
  }
}

void BM_OggRawOvRead(benchmark::State& state) {
  std::vector<char> buffer(kPiece);
  size_t bytes = 0;
  for (auto _ : state) {
    OggVorbis_File vorbis;
    if (ov_fopen(Fixture("chord_stereo.ogg").c_str(), &vorbis) != 0) {
      state.SkipWithError("no fixture");
      return;
    }
    int stream = 0;
    for (long got; (got = ov_read(&vorbis, buffer.data(), 4096, 0, 2, 1, &stream)) != 0;) {
      if (got > 0) bytes += size_t(got);
    }
    ov_clear(&vorbis);
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_OggRawOvRead)->Unit(benchmark::kMillisecond);

void BM_OggSource(benchmark::State& state) {
  std::vector<uint8_t> buffer(kPiece);
  size_t bytes = 0;
  const TString name = TString("::").Concat(Fixture("chord_stereo.ogg").c_str());
  for (auto _ : state) {
    TOggDataSource source;
    if (!source.Open(name, true)) {
      state.SkipWithError("no fixture");
      return;
    }
    bytes += ReadToEnd(source, buffer);
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_OggSource)->Unit(benchmark::kMillisecond);

// The codec's own loop: pages, packets, frames.
size_t DecodeSpeexFile(const std::vector<char>& file, std::vector<spx_int16_t>& out) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* in = ogg_sync_buffer(&sync, long(file.size()));
  std::memcpy(in, file.data(), file.size());
  ogg_sync_wrote(&sync, long(file.size()));
  ogg_stream_state stream;
  bool streamReady = false;
  void* decoder = nullptr;
  SpeexStereoState* stereo = speex_stereo_state_init();
  SpeexBits bits;
  speex_bits_init(&bits);
  int frameSize = 0;
  int channels = 1;
  int framesPerPacket = 1;
  int extra = 0;
  long packets = 0;
  size_t samples = 0;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!streamReady) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      streamReady = true;
    }
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      if (packets == 0) {
        SpeexHeader* header = speex_packet_to_header(reinterpret_cast<char*>(packet.packet), int(packet.bytes));
        decoder = speex_decoder_init(speex_lib_get_mode(header->mode));
        int on = 1;
        speex_decoder_ctl(decoder, SPEEX_SET_ENH, &on);
        speex_decoder_ctl(decoder, SPEEX_GET_FRAME_SIZE, &frameSize);
        channels = header->nb_channels;
        framesPerPacket = header->frames_per_packet > 0 ? header->frames_per_packet : 1;
        extra = header->extra_headers;
        speex_header_free(header);
        if (channels == 2) {
          SpeexCallback callback{SPEEX_INBAND_STEREO, speex_std_stereo_request_handler, stereo, nullptr, 0};
          speex_decoder_ctl(decoder, SPEEX_SET_HANDLER, &callback);
        }
        out.resize(size_t(frameSize) * framesPerPacket * channels);
      } else if (packets > 1 + extra) {
        speex_bits_read_from(&bits, reinterpret_cast<char*>(packet.packet), int(packet.bytes));
        for (int i = 0; i < framesPerPacket; ++i) {
          spx_int16_t* frame = out.data() + size_t(i) * frameSize * channels;
          if (speex_decode_int(decoder, &bits, frame) < 0) break;
          if (channels == 2) speex_decode_stereo_int(frame, frameSize, stereo);
          samples += size_t(frameSize) * channels;
        }
      }
      ++packets;
    }
  }
  speex_bits_destroy(&bits);
  speex_stereo_state_destroy(stereo);
  if (decoder != nullptr) speex_decoder_destroy(decoder);
  if (streamReady) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return samples * 2;
}

void BM_SpeexRawDecode(benchmark::State& state) {
  std::ifstream in(Fixture("chord8_stereo.spx"), std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<spx_int16_t> out;
  size_t bytes = 0;
  for (auto _ : state) {
    // The file is read each time, as the source reads it.
    std::ifstream again(Fixture("chord8_stereo.spx"), std::ios::binary);
    const std::vector<char> copy((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    bytes += DecodeSpeexFile(copy, out);
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_SpeexRawDecode)->Unit(benchmark::kMillisecond);

void BM_SpeexSource(benchmark::State& state) {
  std::vector<uint8_t> buffer(kPiece);
  size_t bytes = 0;
  const TString name = TString("::").Concat(Fixture("chord8_stereo.spx").c_str());
  for (auto _ : state) {
    TSpeexDataSource source;
    if (!source.Open(name)) {
      state.SkipWithError("no fixture");
      return;
    }
    bytes += ReadToEnd(source, buffer);
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_SpeexSource)->Unit(benchmark::kMillisecond);

}  // namespace
