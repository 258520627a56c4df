// One glyph of a TrueType font as the converter reads it: its exact box,
// its advance and its contours as straight and quadratic segments, all in
// font units with y growing upwards, plus the fill layers its contours are
// grouped in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace ttf_to_mvec {

struct TFontPoint {
  long x = 0;
  long y = 0;
};

struct TSegment {
  bool curve = false;
  TFontPoint control;  // curves only
  TFontPoint end;
};

struct TContour {
  TFontPoint start;
  std::vector<TSegment> segments;
};

struct TGlyph {
  uint32_t code = 0;
  long xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  long advance = 0;
  std::vector<TContour> contours;
  // Contour indices per fill layer; one layer holding every contour unless
  // overlapping contours had to be kept apart.
  std::vector<std::vector<int>> layers;
  // Set when the contours were split into layers: what was done.
  std::string layerReport;
};

// Loads the glyph of the character unscaled and unhinted. False with the
// reason when the face has no such glyph or its outline cannot be stored
// (cubic segments, no outline, fill layers that still differ from the
// font's own fill).
bool LoadGlyph(FT_Library library, FT_Face face, uint32_t code, TGlyph* glyph,
               std::string* error);

}  // namespace ttf_to_mvec
