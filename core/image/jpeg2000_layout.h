// How a JPEG-2000 file lays its picture out, read straight from the main
// header of its codestream before the decoder sees it: the image and tile
// grid, and the coding style (resolution levels, code-block and precinct
// sizes, quality layers) of each component.
//
// The decoder's cost follows the layout, not the file's size: it sets up
// every declared tile while reading the header, and decodes every tile,
// precinct and code-block even when the file carries no data for them. A
// few hundred bytes can thus declare tens of thousands of tiles, or
// code-blocks of 4 x 4 samples, and keep the loader busy for seconds. No
// picture the game ships looks like that, so the reader refuses such
// layouts before decoding (jpeg2000_image.h).
//
// Any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/file/tfile.h"

namespace TL50 {

// The most tiles a picture may be cut into (a 16384 x 16384 picture in
// tiles of 512 x 512).
constexpr int64_t kMaxJpeg2000Tiles = 1024;

// The most resolution levels the format allows.
constexpr uint32_t kMaxJpeg2000Resolutions = 33;

// One component's sampling and default coding style. Sizes of code-blocks
// and precincts are powers of two, kept as their exponents.
struct TJpeg2000ComponentLayout {
  uint32_t stepX = 1;
  uint32_t stepY = 1;
  uint32_t resolutions = 1;
  uint32_t blockWidth = 6;
  uint32_t blockHeight = 6;
  // Per resolution level, lowest first; 15 where the style gives none.
  uint8_t precinctWidth[kMaxJpeg2000Resolutions] = {};
  uint8_t precinctHeight[kMaxJpeg2000Resolutions] = {};
};

struct TJpeg2000Layout {
  int64_t width = 0;
  int64_t height = 0;
  int64_t tilesAcross = 0;
  int64_t tilesDown = 0;
  uint32_t layers = 1;
  std::vector<TJpeg2000ComponentLayout> components;

  int64_t TileCount() const { return tilesAcross * tilesDown; }
};

// Reads the layout of the ".jp2" (isCodestream false: the codestream is
// found in its boxes) or bare ".j2k" file. False when the file holds no
// well-formed main header where the format puts it. Leaves the file's
// position at its start.
bool ReadJpeg2000Layout(TFile* file, bool isCodestream, TJpeg2000Layout* layout);

// Roughly how many code-blocks and packets the decoder walks for the whole
// image, with the number of samples of all components beside it.
struct TJpeg2000Work {
  int64_t units = 0;
  int64_t samples = 0;

  // Real pictures use code-blocks of 32 x 32 or 64 x 64 and few layers,
  // far under one unit for every 128 samples; the fixed allowance keeps
  // small pictures of any coding style.
  bool IsReasonable() const { return units <= samples / 128 + 16384; }
};
TJpeg2000Work EstimateJpeg2000Work(const TJpeg2000Layout& layout);

}  // namespace TL50
