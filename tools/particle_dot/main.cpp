// particle_dot OUTPUT.png [SIZE]: writes the soft disc particle effects use
// as their image: white, opaque in the middle and fading smoothly to fully
// transparent at the rim. SIZE is the width and height in pixels (16 by
// default).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/file/folders.h"
#include "core/image/png_image.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: particle_dot OUTPUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 16;
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "particle_dot: size must be 1 to 1024\n");
    return 2;
  }
  std::vector<uint32_t> pixels(size_t(size) * size_t(size));
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance of the pixel centre from the disc centre, 0 to 1 at the rim.
      const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
      const double t = r >= 1.0 ? 0.0 : 1.0 - r;
      const double alpha = t * t * (3.0 - 2.0 * t);  // smooth falloff
      pixels[size_t(y) * size_t(size) + size_t(x)] = (uint32_t(std::lround(alpha * 255.0)) << 24) | 0x00FFFFFFu;
    }
  }
  // The engine writes files under its data folders: here the current one.
  char folder[4096];
  if (getcwd(folder, sizeof(folder)) == nullptr) return 1;
  TL50::SetDataFolders(folder, folder, folder);
  const TL50::TString output = TL50::TString("user:").Concat(argv[1]);
  if (!TL50::SavePng(output, pixels.data(), size, size, size * 4)) {
    std::fprintf(stderr, "particle_dot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
