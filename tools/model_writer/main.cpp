// model_writer demo|fixtures FOLDER: writes the walking character
// (walking_character.h) as "character.p3d" with its pictures into FOLDER;
// "fixtures" adds "character_large.p3d", the benchmarks' copy with about
// 3,900 vertices (1,400 in the other). The files are what the model tests,
// benchmarks and the demo load; nothing of it is committed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/file/folders.h"
#include "core/image/png_image.h"
#include "tools/model_writer/character_textures.h"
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

bool WritePictures(const std::string& folder) {
  for (const TPicture& picture : CharacterPictures()) {
    // The engine writes files under its data folders: here the output one.
    const TString name = TString("user:").Concat(picture.name.c_str());
    if (!SavePng(name, picture.pixels.data(), picture.width, picture.height, picture.width * 4)) {
      std::fprintf(stderr, "model_writer: cannot write %s/%s\n", folder.c_str(), picture.name.c_str());
      return false;
    }
  }
  return true;
}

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
  if (std::strcmp(argv[1], "fixtures") == 0 && !WriteModel("character_large.p3d", 2)) {
    std::fprintf(stderr, "model_writer: cannot write %s/character_large.p3d\n", folder.c_str());
    return 1;
  }
  return WritePictures(folder) ? 0 : 1;
}
