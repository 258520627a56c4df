// Decoding cost of the engine's sound sources against the codecs' own
// loops over the same files: the Ogg source (streamed through the engine's
// file layer) against ov_read on the file, and the Speex source against
// Ogg paging plus speex_decode_int. The sources are read as the spooler
// reads them, in 256 KB pieces. Compare the times of each pair.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/sound/ogg/ogg_data_source.h"
#include "core/sound/speex/speex_data_source.h"
#include "tests/core/sound/codec_reference.h"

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

void BM_SpeexRawDecode(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    // The file is read each time, as the source reads it.
    std::ifstream again(Fixture("chord8_stereo.spx"), std::ios::binary);
    const std::string copy((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    DecodeSpeexPackets(copy, [&bytes](const int16_t*, size_t samples) { bytes += samples * 2; });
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
