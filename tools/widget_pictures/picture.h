// The pictures the demo's picture tools draw: pixels 0xAARRGGBB, row by row.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/base/tstring.h"
#include "core/file/folders.h"
#include "core/image/png_image.h"

struct TPicture {
  TPicture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0u) {}
  void Set(int x, int y, uint32_t argb) { pixels[size_t(y) * size_t(width) + size_t(x)] = argb; }
  int width;
  int height;
  std::vector<uint32_t> pixels;
};

// Writes the picture to "<path>.png" in the user folder (which the tools set
// to the current one); false, with a line on stderr naming the tool, when
// it cannot.
inline bool WritePicture(const char* tool, const std::string& path, const TPicture& picture) {
  const TL50::TString output = TL50::TString("user:").Concat((path + ".png").c_str());
  if (TL50::SavePng(output, picture.pixels.data(), picture.width, picture.height, picture.width * 4)) return true;
  std::fprintf(stderr, "%s: cannot write %s.png\n", tool, path.c_str());
  return false;
}

// The engine writes files under its data folders: the tools use the current
// folder for all of them. False when it cannot be read.
inline bool UseCurrentFolderForFiles() {
  char cwd[4096];
  if (getcwd(cwd, sizeof(cwd)) == nullptr) return false;
  TL50::SetDataFolders(cwd, cwd, cwd);
  return true;
}
