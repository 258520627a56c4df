// sound_writer fixtures FOLDER: writes the sound tests' fixtures into FOLDER.
// sound_writer demo FOLDER: writes the demo sounds below FOLDER (the demo
// asset tree): audio/sfx, audio/music and audio/cinematics/vo.
#include <cstdio>
#include <string>

#include "sound_sets.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s fixtures|demo FOLDER\n", argv[0]);
    return 2;
  }
  const std::string set = argv[1];
  bool ok;
  if (set == "fixtures") {
    ok = sound_writer::WriteFixtureSounds(argv[2]);
  } else if (set == "demo") {
    ok = sound_writer::WriteDemoSounds(argv[2]);
  } else {
    fprintf(stderr, "sound_writer: unknown set %s\n", set.c_str());
    return 2;
  }
  if (!ok) {
    fprintf(stderr, "sound_writer: could not write the %s sounds into %s\n", set.c_str(), argv[2]);
    return 1;
  }
  return 0;
}
