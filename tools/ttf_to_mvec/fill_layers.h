// The font's fill against ours. TrueType fills an outline by the non-zero
// winding rule; our rasteriser fills each layer even-odd and joins layers as
// a union. The two agree unless contours overlap (composite accents, strokes
// drawn over each other); those glyphs get their overlapping contour groups
// (each outer contour with its holes) in separate layers.
#pragma once

#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace ttf_to_mvec {

// Fills layers with contour indices of the unscaled outline. False when the
// grouped layers still differ from the non-zero fill, or more layers than a
// glyph may hold would be needed; the report tells what was found either
// way (empty when one layer holds every contour).
bool SplitFillLayers(FT_Library library, const FT_Outline& outline, long unitsPerEm,
                     std::vector<std::vector<int>>* layers, std::string* report);

}  // namespace ttf_to_mvec
