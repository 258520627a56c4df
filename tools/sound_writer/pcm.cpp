/*
 * Synthesises sound into TPcm's interleaved float buffers and writes them as 16-bit WAV files.
 * AddTone and AddNoise add into a buffer that already exists, so calls stack into chords and
 * layers. Each one shapes its span with Envelope, whose short release brings every shape to 0 at
 * its end. WriteWav takes ToInt16's clamped samples as the data after a 44-byte header.
 */
#include "pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sound_writer {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The level at t seconds into a shape of the given length: a linear attack,
// an exponential decay and a short release so every shape ends at 0.
double Envelope(double t, double length, double attack, double decay) {
  // Example: with attack 0.005 at t = 0.0025 the level is 0.5. With decay 0.1 at t = 0.1 it is
  // scaled by 1/e, about 0.37. With 2 ms left, the release halves it.
  double level = attack > 0.0 && t < attack ? t / attack : 1.0;
  if (decay > 0.0) level *= std::exp(-t / decay);
  const double release = 0.004;
  if (length - t < release) level *= std::max(0.0, (length - t) / release);
  return level;
}

}  // namespace

TPcm::TPcm(uint32_t sampleRate, uint32_t channelCount, double seconds)
    : rate(sampleRate), channels(channelCount), samples(size_t(seconds * sampleRate + 0.5) * channelCount, 0.0f) {}

std::vector<int16_t> TPcm::ToInt16() const {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamping first keeps overlapping tones that sum past 1 from wrapping in the int16 cast. 1.0
    // becomes 32767 and -1.0 becomes -32767.
    const double value = std::clamp(double(samples[i]), -1.0, 1.0) * 32767.0;
    out[i] = int16_t(std::lround(value));
  }
  return out;
}

bool WriteWav(const TPcm& pcm, const std::string& path) {
  const std::vector<int16_t> samples = pcm.ToInt16();
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  const uint32_t blockAlign = pcm.channels * 2;
  std::vector<uint8_t> header;
  auto put32 = [&header](uint32_t value) {
    for (int i = 0; i < 4; ++i) header.push_back(uint8_t(value >> (8 * i)));
  };
  auto put16 = [&header](uint32_t value) {
    header.push_back(uint8_t(value));
    header.push_back(uint8_t(value >> 8));
  };
  auto text = [&header](const char* four) { header.insert(header.end(), four, four + 4); };
  text("RIFF");
  // Counts the bytes after this field: the header's remaining 36 and the data.
  put32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(pcm.channels);
  put32(pcm.rate);
  // Byte rate: 44100 Hz stereo gives 44100 × 4 = 176400.
  put32(pcm.rate * blockAlign);
  put16(blockAlign);
  put16(16);
  text("data");
  put32(dataBytes);
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // Samples are written as the machine holds them: little-endian here.
  const bool written = fwrite(header.data(), 1, header.size(), file) == header.size() &&
                       fwrite(samples.data(), 2, samples.size(), file) == samples.size();
  return fclose(file) == 0 && written;
}

void AddTone(TPcm& pcm, const TTone& tone) {
  const size_t first = size_t(tone.start * pcm.rate);
  const size_t total = pcm.Frames();
  // A negative length runs to the buffer's end. Otherwise the end is cut at the buffer's last
  // frame.
  const size_t last = tone.seconds < 0.0 ? total : std::min(total, first + size_t(tone.seconds * pcm.rate));
  const double length = double(last - first) / pcm.rate;
  for (size_t frame = first; frame < last; ++frame) {
    // Time counts from the tone's own first frame, so each tone's envelope and sine phase start at
    // 0.
    const double t = double(frame - first) / pcm.rate;
    const double value = tone.amplitude * Envelope(t, length, tone.attack, tone.decay) *
                         std::sin(2.0 * kPi * tone.frequency * t);
    for (uint32_t channel = 0; channel < pcm.channels; ++channel) {
      if (tone.channel < 0 || uint32_t(tone.channel) == channel) pcm.At(frame, channel) += float(value);
    }
  }
}

void AddNoise(TPcm& pcm, double amplitude, double start, double seconds, double decay, uint32_t seed) {
  const size_t first = size_t(start * pcm.rate);
  const size_t last = std::min(pcm.Frames(), first + size_t(seconds * pcm.rate));
  const double length = double(last - first) / pcm.rate;
  uint32_t state = seed;
  for (size_t frame = first; frame < last; ++frame) {
    // Steps the generator and maps its top 24 bits onto [-1, 1): 0 gives -1 and 2^23 gives 0. The
    // same seed always gives the same noise, added alike to every channel.
    state = state * 1664525u + 1013904223u;
    const double white = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    const double t = double(frame - first) / pcm.rate;
    const double value = amplitude * Envelope(t, length, 0.001, decay) * white;
    for (uint32_t channel = 0; channel < pcm.channels; ++channel) pcm.At(frame, channel) += float(value);
  }
}

}  // namespace sound_writer
