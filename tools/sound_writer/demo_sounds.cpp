// The demo asset tree's sounds: interface clicks, a menu music loop, the
// intro cinematic's music, page turn and voice-over lines.
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "sound_sets.h"
#include "speex_writer.h"
#include "vorbis_writer.h"

namespace sound_writer {

namespace {

bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  struct stat info;
  return mkdir(path.c_str(), 0755) == 0 || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

// A struck note: a sharp attack and a short exponential decay.
TTone Tick(double frequency, double amplitude, double decay) {
  TTone tone;
  tone.frequency = frequency;
  tone.amplitude = amplitude;
  tone.attack = 0.0005;
  tone.decay = decay;
  return tone;
}

TPcm Click() {
  TPcm pcm(44100, 1, 0.06);
  AddTone(pcm, Tick(1800.0, 0.5, 0.012));
  AddNoise(pcm, 0.2, 0.0, 0.02, 0.004, 7);
  return pcm;
}

TPcm Rollover() {
  TPcm pcm(44100, 1, 0.16);
  const double notes[] = {880.0, 1318.5};
  for (int i = 0; i < 2; ++i) {
    TTone tone;
    tone.frequency = notes[i];
    tone.amplitude = 0.3;
    tone.start = 0.04 * i;
    tone.decay = 0.05;
    AddTone(pcm, tone);
  }
  return pcm;
}

TPcm Typing() {
  TPcm pcm(44100, 1, 0.05);
  AddNoise(pcm, 0.35, 0.0, 0.05, 0.008, 11);
  AddTone(pcm, Tick(3000.0, 0.1, 0.006));
  return pcm;
}

// Eight seconds that loop without a seam: four chords of two seconds, an
// arpeggio over them moving between the channels, every note ending before
// the loop starts again.
TPcm MenuMusic() {
  TPcm pcm(44100, 2, 8.0);
  const double chords[4][3] = {{220.0, 261.63, 329.63},
                               {174.61, 220.0, 261.63},
                               {196.0, 246.94, 293.66},
                               {164.81, 207.65, 246.94}};
  for (int c = 0; c < 4; ++c) {
    TTone bass;
    bass.frequency = chords[c][0] / 2.0;
    bass.amplitude = 0.18;
    bass.start = 2.0 * c;
    bass.seconds = 1.98;
    bass.attack = 0.02;
    bass.decay = 1.5;
    AddTone(pcm, bass);
    for (int step = 0; step < 8; ++step) {
      TTone note;
      note.frequency = chords[c][step % 3] * (step >= 4 ? 2.0 : 1.0);
      note.amplitude = 0.12;
      note.channel = step % 2;
      note.start = 2.0 * c + 0.25 * step;
      note.seconds = 0.24;
      note.attack = 0.004;
      note.decay = 0.12;
      AddTone(pcm, note);
    }
  }
  return pcm;
}

// A page turned: a soft swish of noise.
TPcm PageTurn() {
  TPcm pcm(44100, 1, 0.4);
  AddNoise(pcm, 0.25, 0.0, 0.35, 0.12, 19);
  AddNoise(pcm, 0.15, 0.12, 0.2, 0.05, 23);
  return pcm;
}

// Eight quiet seconds for the story, looping without a seam: slow minor
// chords held under a few high bell notes.
TPcm StoryMusic() {
  TPcm pcm(44100, 2, 8.0);
  const double chords[2][3] = {{146.83, 174.61, 220.0}, {130.81, 164.81, 196.0}};
  for (int c = 0; c < 2; ++c) {
    for (int n = 0; n < 3; ++n) {
      TTone pad;
      pad.frequency = chords[c][n];
      pad.amplitude = 0.08;
      pad.channel = n % 2;
      pad.start = 4.0 * c;
      pad.seconds = 3.95;
      pad.attack = 0.6;
      pad.decay = 3.0;
      AddTone(pcm, pad);
    }
  }
  const double bells[] = {880.0, 698.46, 659.25, 587.33};
  for (int i = 0; i < 4; ++i) {
    TTone bell;
    bell.frequency = bells[i];
    bell.amplitude = 0.06;
    bell.channel = i % 2;
    bell.start = 0.5 + 2.0 * i;
    bell.seconds = 1.4;
    bell.attack = 0.003;
    bell.decay = 0.5;
    AddTone(pcm, bell);
  }
  return pcm;
}

// A voice-like line: syllables of a pitched buzz whose harmonics are
// weighted by two moving formants.
TPcm Voice(uint32_t rate, double seconds, double pitch, uint32_t seed) {
  TPcm pcm(rate, 1, seconds);
  uint32_t state = seed;
  double t = 0.05;
  while (t + 0.25 < seconds) {
    state = state * 1664525u + 1013904223u;
    const double syllable = 0.16 + double(state >> 28) / 100.0;
    const double f0 = pitch * (1.0 + double((state >> 20) & 15) / 60.0);
    const double formant1 = 400.0 + double((state >> 12) & 255) * 2.0;
    const double formant2 = 1200.0 + double((state >> 4) & 255) * 4.0;
    for (int harmonic = 1; harmonic * f0 < rate / 2.0 - 200.0 && harmonic <= 24; ++harmonic) {
      const double f = harmonic * f0;
      const double weight = std::exp(-std::pow((f - formant1) / 250.0, 2.0)) +
                            0.6 * std::exp(-std::pow((f - formant2) / 400.0, 2.0)) + 0.02;
      TTone tone;
      tone.frequency = f;
      tone.amplitude = 0.25 * weight / harmonic * 2.0;
      tone.start = t;
      tone.seconds = syllable;
      tone.attack = 0.03;
      tone.decay = syllable;
      AddTone(pcm, tone);
    }
    t += syllable + 0.06;
  }
  return pcm;
}

}  // namespace

bool WriteDemoSounds(const std::string& folder) {
  const std::string sfx = folder + "/audio/sfx/";
  const std::string music = folder + "/audio/music/";
  const std::string voice = folder + "/audio/cinematics/vo/intro_p01/";
  const std::string voice2 = folder + "/audio/cinematics/vo/intro_p02/";
  for (const std::string& path : {sfx, music, voice, voice2}) {
    if (!MakeFolders(path.substr(0, path.size() - 1))) return false;
  }
  return WriteVorbis(Click(), sfx + "click.ogg") && WriteVorbis(Rollover(), sfx + "rollover.ogg") &&
         WriteVorbis(Typing(), sfx + "sfx_typing_01.ogg") && WriteVorbis(MenuMusic(), music + "menu.ogg") &&
         WriteVorbis(PageTurn(), sfx + "page_turn.ogg") && WriteVorbis(StoryMusic(), music + "story.ogg") &&
         WriteSpeex(Voice(16000, 2.4, 150.0, 3), voice + "intro_p01_c01.spx") &&
         WriteVorbis(Voice(22050, 2.0, 190.0, 5), voice + "intro_p01_c02.ogg") &&
         WriteVorbis(Voice(22050, 1.8, 160.0, 7), voice + "intro_p01_c03.ogg") &&
         WriteSpeex(Voice(16000, 2.2, 140.0, 9), voice2 + "intro_p02_c01.spx") &&
         WriteVorbis(Voice(22050, 2.0, 185.0, 13), voice2 + "intro_p02_c02.ogg");
}

}  // namespace sound_writer
