// Helpers of the sound tests: the fixtures sound_writer makes at build
// time, the two builders registered, and a source of synthesised PCM.
#pragma once

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/sound/data_source_registry.h"
#include "core/sound/ogg/ogg_data_source.h"
#include "core/sound/speex/speex_data_source.h"

namespace TL50 {

// The fixture's path on disk, and its name for the engine's file layer.
inline std::string SoundFixturePath(const std::string& name) {
  return std::string(TRELLIS_SOUND_FIXTURE_DIR) + "/" + name;
}
inline TString SoundFixture(const std::string& name) { return TString("::").Concat(SoundFixturePath(name).c_str()); }
// The fixture's bytes.
inline std::string SoundFixtureBytes(const std::string& name) {
  std::ifstream in(SoundFixturePath(name), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Registers "ogg" and "spx" for the life of the object.
class TSoundBuildersInstalled {
 public:
  TSoundBuildersInstalled() {
    RegisterOggBuilder();
    RegisterSpeexBuilder();
  }
  ~TSoundBuildersInstalled() {
    RegisterDataSourceBuilder("ogg", nullptr);
    RegisterDataSourceBuilder("spx", nullptr);
  }
};

// Reads a source from offset 0 to its end in pieces of the given size.
inline std::vector<uint8_t> ReadToEnd(TSoundDataSource& source, uint32_t piece = 65536) {
  std::vector<uint8_t> all;
  std::vector<uint8_t> buffer(piece);
  for (uint32_t offset = 0;;) {
    const uint32_t got = source.Read(buffer.data(), offset, piece);
    all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    offset += got;
    if (got < piece) break;
  }
  return all;
}

// 16-bit PCM made in memory: a sine (or silence at frequency 0) of a
// number of frames, on every channel.
class TToneSource : public TSoundDataSource {
 public:
  TToneSource(uint32_t rate, uint32_t channels, uint32_t frames, double frequency, double amplitude = 0.5)
      : mRate(rate), mChannels(channels), mPcm(size_t(frames) * channels) {
    for (uint32_t frame = 0; frame < frames; ++frame) {
      const double value = frequency > 0.0 ? amplitude * std::sin(2.0 * M_PI * frequency * frame / rate) : 0.0;
      for (uint32_t channel = 0; channel < channels; ++channel) {
        mPcm[size_t(frame) * channels + channel] = int16_t(std::lround(value * 32767.0));
      }
    }
  }
  uint32_t Read(void* destination, uint32_t offset, uint32_t count) override {
    ++reads;
    const uint64_t size = GetSize();
    if (offset >= size) return 0;
    const uint32_t bytes = uint32_t(count < size - offset ? count : size - offset);
    std::memcpy(destination, reinterpret_cast<const uint8_t*>(mPcm.data()) + offset, bytes);
    return bytes;
  }
  uint64_t GetSize() override { return mPcm.size() * 2; }
  uint32_t GetSampleRate() override { return mRate; }
  uint32_t GetChannels() override { return mChannels; }
  float GetLength() override { return float(double(mPcm.size() / mChannels) / mRate); }

  int reads = 0;

 private:
  uint32_t mRate;
  uint32_t mChannels;
  std::vector<int16_t> mPcm;
};

// Makes the files of a registered extension into 440 Hz mono tones of a
// number of frames at 44,100 a second (their bytes are not read).
class TToneSourceBuilder : public TSoundDataSourceBuilder {
 public:
  explicit TToneSourceBuilder(uint32_t frames) : mFrames(frames) {}
  TSoundDataSourceHandle Build(const TString&, bool) override {
    return std::make_shared<TToneSource>(44100, 1, mFrames, 440.0);
  }

 private:
  uint32_t mFrames;
};

}  // namespace TL50
