/*
 * Loads one character's glyph from a FreeType face, unscaled and unhinted, and turns its outline
 * into contours of line and quadratic segments through decompose callbacks that append to the
 * glyph's contour list. It rejects characters with no glyph or no outline, outlines with cubic
 * points, and outlines whose decomposed contour count differs from the outline's own. It then
 * splits overlapping contours into fill layers, and on any failure the error text says which step
 * failed.
 */
#include "tools/ttf_to_mvec/glyph_outline.h"

#include <cstdio>

#include FT_OUTLINE_H
#include FT_BBOX_H

#include "tools/ttf_to_mvec/fill_layers.h"

namespace ttf_to_mvec {

namespace {

TFontPoint ToPoint(const FT_Vector* v) { return TFontPoint{long(v->x), long(v->y)}; }

int MoveTo(const FT_Vector* to, void* user) {
  auto* contours = static_cast<std::vector<TContour>*>(user);
  // Each move starts a new contour at its point, and the line and conic callbacks append to the
  // last contour, since FreeType calls move_to first for every contour.
  contours->push_back(TContour{ToPoint(to), {}});
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* contours = static_cast<std::vector<TContour>*>(user);
  TSegment segment;
  segment.end = ToPoint(to);
  contours->back().segments.push_back(segment);
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* contours = static_cast<std::vector<TContour>*>(user);
  TSegment segment;
  segment.curve = true;
  segment.control = ToPoint(control);
  segment.end = ToPoint(to);
  contours->back().segments.push_back(segment);
  return 0;
}

// Returning non-zero makes FT_Outline_Decompose stop with an error; cubic points are already
// rejected before the decompose.
int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; }

}  // namespace

bool LoadGlyph(FT_Library library, FT_Face face, uint32_t code, TGlyph* glyph,
               std::string* error) {
  *glyph = TGlyph();
  glyph->code = code;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) {
    *error = "no glyph in the font";
    return false;
  }
  FT_Error status =
      FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
  if (status != 0) {
    *error = "FreeType cannot load it (error " + std::to_string(status) + ")";
    return false;
  }
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    *error = "it has no outline";
    return false;
  }
  const FT_Outline& outline = slot->outline;
  for (int p = 0; p < outline.n_points; ++p) {
    if (FT_CURVE_TAG(outline.tags[p]) == FT_CURVE_TAG_CUBIC) {
      *error = "its outline has cubic segments, which the font format cannot hold";
      return false;
    }
  }
  glyph->advance = long(slot->metrics.horiAdvance);
  // An empty outline, such as a space's, leaves the box as TGlyph() set it and sets only the
  // advance.
  if (outline.n_points > 0) {
    FT_BBox box;
    FT_Outline_Get_BBox(const_cast<FT_Outline*>(&outline), &box);
    glyph->xMin = long(box.xMin);
    glyph->xMax = long(box.xMax);
    glyph->yMin = long(box.yMin);
    glyph->yMax = long(box.yMax);
  }
  FT_Outline_Funcs funcs = {};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  status = FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &glyph->contours);
  if (status != 0) {
    *error = "its outline cannot be decomposed (error " + std::to_string(status) + ")";
    return false;
  }
  if (int(glyph->contours.size()) != outline.n_contours) {
    *error = "its contours do not decompose one by one";
    return false;
  }
  if (!SplitFillLayers(library, outline, long(face->units_per_EM), &glyph->layers,
                       &glyph->layerReport)) {
    *error = "overlapping contours cannot be kept apart: " + glyph->layerReport;
    return false;
  }
  return true;
}

}  // namespace ttf_to_mvec
