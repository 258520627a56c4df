// Writes converted glyphs as a vector font image (core/text/vector_font_format.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ttf_to_mvec/glyph_outline.h"

namespace ttf_to_mvec {

// A font unit value as stored: round(value x 2048 / units per em).
long StoredValue(long fontUnits, long unitsPerEm);

// The file image of the glyphs (ascending codes). Each glyph's box is
// stored as left = xMin, right = xMax, top = -yMax, bottom = -yMin; its
// outline as one layer opcode and a left fill of 1 per fill layer, each
// contour as a move and its lines and curves, then the end opcode. False
// when a value does not fit the format's 16 bits.
bool BuildFontImage(const std::vector<TGlyph>& glyphs, long unitsPerEm,
                    std::vector<uint8_t>* image, std::string* error);

}  // namespace ttf_to_mvec
