// Synthesised PCM: interleaved float samples in [-1, 1] with their rate and
// channel count, and the few shapes the fixture and demo sounds are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_writer {

struct TPcm {
  uint32_t rate = 44100;
  uint32_t channels = 1;
  std::vector<float> samples;  // interleaved

  TPcm(uint32_t sampleRate, uint32_t channelCount, double seconds);
  size_t Frames() const { return samples.size() / channels; }
  float& At(size_t frame, uint32_t channel) { return samples[frame * channels + channel]; }
  // 16-bit samples, clamped.
  std::vector<int16_t> ToInt16() const;
};

// Adds a sine of the frequency and amplitude to one channel (-1: all),
// from `start` seconds on for `seconds` (negative: to the end), shaped by
// an attack and an exponential decay (0: none).
struct TTone {
  double frequency = 440.0;
  double amplitude = 0.5;
  int channel = -1;
  double start = 0.0;
  double seconds = -1.0;
  double attack = 0.005;
  double decay = 0.0;  // seconds for the level to fall to 1/e
};
void AddTone(TPcm& pcm, const TTone& tone);

// Writes the PCM as a 16-bit WAV file (the outside encoders' input).
bool WriteWav(const TPcm& pcm, const std::string& path);

// Adds white noise from a fixed seed, shaped as a tone is.
void AddNoise(TPcm& pcm, double amplitude, double start, double seconds, double decay, uint32_t seed);

}  // namespace sound_writer
