// model_writer demo|fixtures FOLDER: writes the walking character
// (walking_character.h) as "character.p3d" and "character.dae" with its
// pictures into FOLDER (the COLLADA copy finds them in "textures/");
// "fixtures" adds "character_cm.dae" (the COLLADA copy in centimetres),
// "character_large.p3d", the benchmarks' copy with about 3,900 vertices
// (1,400 in the other), and "character_large.dae", the COLLADA
// benchmark's (about 2.5 MB). The files are what the model tests,
// benchmarks and the demo load; nothing of it is committed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/file/folders.h"
#include "core/image/png_image.h"
#include "tools/model_writer/character_textures.h"
#include "tools/model_writer/dae_writer.h"
#include "tools/model_writer/p3d_writer.h"

namespace {

using namespace TL50;
using namespace TL50::model_writer;

// The folder below the demo tree where the character's files lie: the toon
// shading finds its pictures by their full names.
constexpr char kModelFolder[] = "models";

bool WriteModel(const std::string& path, int detail) {
  const TlProtoBuf::P3dFile file = WriteCharacterP3d(BuildWalkingCharacter(detail), kModelFolder);
  std::string bytes;
  if (!file.SerializeToString(&bytes)) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), std::streamsize(text.size()));
  if (out) return true;
  std::fprintf(stderr, "model_writer: cannot write %s\n", path.c_str());
  return false;
}

bool WritePictures(const std::string& folder) {
  for (const TPicture& picture : CharacterPictures()) {
    // The engine writes files under its data folders: here the output one.
    for (const char* place : {"", "textures/"}) {
      const TString name = TString("user:").Concat(place).Concat(picture.name.c_str());
      if (!SavePng(name, picture.pixels.data(), picture.width, picture.height, picture.width * 4)) {
        std::fprintf(stderr, "model_writer: cannot write %s/%s%s\n", folder.c_str(), place, picture.name.c_str());
        return false;
      }
    }
  }
  return true;
}

// The benchmark's COLLADA copy is this detailed.
constexpr int kLargeDaeDetail = 4;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "demo") != 0 && std::strcmp(argv[1], "fixtures") != 0)) {
    std::fprintf(stderr, "usage: model_writer demo|fixtures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[2];
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "model_writer: no folder %s\n", folder.c_str());
    return 1;
  }
  char here[4096];
  if (getcwd(here, sizeof(here)) == nullptr) return 1;
  SetDataFolders(here, here, here);
  if (!WriteModel("character.p3d", 1)) {
    std::fprintf(stderr, "model_writer: cannot write %s/character.p3d\n", folder.c_str());
    return 1;
  }
  const TCharacter character = BuildWalkingCharacter(1);
  if (!WriteText("character.dae", WriteCharacterDae(character, 1.0f))) return 1;
  if (std::strcmp(argv[1], "fixtures") == 0) {
    if (!WriteModel("character_large.p3d", 2)) {
      std::fprintf(stderr, "model_writer: cannot write %s/character_large.p3d\n", folder.c_str());
      return 1;
    }
    if (!WriteText("character_cm.dae", WriteCharacterDae(character, 0.01f)) ||
        !WriteText("character_large.dae", WriteCharacterDae(BuildWalkingCharacter(kLargeDaeDetail), 1.0f))) {
      return 1;
    }
  }
  return WritePictures(folder) ? 0 : 1;
}
