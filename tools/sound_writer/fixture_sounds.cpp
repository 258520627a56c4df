// The sound tests' fixtures: tones whose rate, channels and length the
// tests know, and broken variants of them.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "pcm.h"
#include "sound_sets.h"
#include "speex_writer.h"
#include "vorbis_writer.h"

namespace sound_writer {

namespace {

TPcm Sine(uint32_t rate, uint32_t channels, double seconds, double frequency) {
  TPcm pcm(rate, channels, seconds);
  TTone tone;
  tone.frequency = frequency;
  AddTone(pcm, tone);
  return pcm;
}

TPcm Chord(uint32_t rate, double seconds) {
  TPcm pcm(rate, 2, seconds);
  const double notes[] = {261.63, 329.63, 392.0};
  for (int i = 0; i < 3; ++i) {
    TTone tone;
    tone.frequency = notes[i];
    tone.amplitude = 0.25;
    tone.channel = i == 1 ? 1 : 0;
    AddTone(pcm, tone);
  }
  return pcm;
}

long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

bool WriteEmpty(const std::string& path) {
  FILE* file = fopen(path.c_str(), "wb");
  return file != nullptr && fclose(file) == 0;
}

}  // namespace

bool WriteTruncatedCopy(const std::string& from, const std::string& to, size_t bytes) {
  FILE* in = fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  std::vector<char> data(bytes);
  const size_t got = fread(data.data(), 1, bytes, in);
  fclose(in);
  FILE* out = fopen(to.c_str(), "wb");
  if (out == nullptr) return false;
  fwrite(data.data(), 1, got, out);
  return fclose(out) == 0;
}

bool WriteFixtureSounds(const std::string& folder) {
  const std::string at = folder + "/";
  TSpeexOptions withoutSize;
  withoutSize.extraHeader = "";
  withoutSize.framesPerPacket = 2;
  TSpeexOptions overstated;
  overstated.extraHeader = "WAVESIZE:60800";  // 1.9 s at 16 kHz mono; the file holds 0.5 s
  TSpeexOptions zeroSize;
  zeroSize.extraHeader = "WAVESIZE:0";

  // The sources of the fixtures Debian's own encoders make (oggenc,
  // speexenc; see CMakeLists.txt): long enough for several Ogg pages, except
  // the short stereo Speex one, which fits on one.
  TPcm speech8 = Sine(8000, 1, 4.0, 400.0);
  AddNoise(speech8, 0.1, 0.0, 4.0, 0.0, 11);
  bool ok = WriteWav(Chord(44100, 2.5), at + "deb_stereo44.wav") &&
            WriteWav(Sine(44100, 1, 1.0, 440.0), at + "deb_mono44.wav") &&
            WriteWav(Chord(22050, 1.0), at + "deb_stereo22.wav") && WriteWav(speech8, at + "deb_voice8.wav") &&
            WriteWav(Sine(16000, 1, 1.5, 1000.0), at + "deb_voice16.wav") &&
            WriteWav(Chord(8000, 1.0), at + "deb_stereo8.wav");
  if (!ok) return false;

  ok = WriteVorbis(Sine(44100, 1, 1.5, 440.0), at + "sine_mono.ogg") &&
       WriteVorbis(Chord(44100, 10.0), at + "chord_stereo.ogg") &&
       WriteSpeex(Sine(16000, 1, 1.5, 1000.0), at + "tone16_mono.spx") &&
       WriteSpeex(Chord(8000, 3.0), at + "chord8_stereo.spx", withoutSize) &&
       WriteSpeex(Sine(16000, 1, 0.5, 1000.0), at + "overstated.spx", overstated) &&
       WriteSpeex(Sine(16000, 1, 0.5, 1000.0), at + "zero_size.spx", zeroSize) && WriteEmpty(at + "empty.ogg") &&
       WriteEmpty(at + "empty.spx");
  if (!ok) return false;
  // Streams cut short after their headers.
  const long chord = FileSize(at + "chord_stereo.ogg");
  const long tone = FileSize(at + "tone16_mono.spx");
  return chord > 0 && tone > 0 &&
         WriteTruncatedCopy(at + "chord_stereo.ogg", at + "truncated.ogg", size_t(chord) * 4 / 10) &&
         WriteTruncatedCopy(at + "tone16_mono.spx", at + "truncated.spx", size_t(tone) / 2);
}

}  // namespace sound_writer
