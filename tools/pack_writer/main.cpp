// pack_writer FOLDER PACK: writes every file below FOLDER into the pack
// file PACK (".hvp"), each named by its path below FOLDER.
#include <cstdio>
#include <string>
#include <vector>

#include "core/file/pack_writer.h"
#include "core/file/platform_folders.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FOLDER PACK\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  std::string packPath = argv[2];
  std::vector<TL50::TPackSource> sources;
  std::string error;
  if (!TL50::CollectPackSources(folder, &sources, &error)) {
    fprintf(stderr, "pack_writer: %s\n", error.c_str());
    return 1;
  }
  // A pack written inside the folder it packs must not pack itself.
  TL50::TString packFull = TL50::GetFullPathUtf8(packPath.c_str());
  std::vector<TL50::TPackSource> kept;
  for (const TL50::TPackSource& source : sources) {
    if (TL50::GetFullPathUtf8(source.diskPath.c_str()) != packFull) kept.push_back(source);
  }
  if (!TL50::WritePackFile(packPath, kept, &error)) {
    fprintf(stderr, "pack_writer: %s\n", error.c_str());
    return 1;
  }
  printf("%s: %zu entries\n", packPath.c_str(), kept.size());
  return 0;
}
