// The engine's text hooks: the glyph rasteriser made by the display set-up,
// calibrated again after each device reset and destroyed at shut-down with
// the fonts of the text layout.
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "platform/engine/engine_neighbours.h"

namespace TL50 {

void TEngineNeighbours::EnsureTextRasteriser() { THvMiniVecDraw::GetInstance(); }

void TEngineNeighbours::CalibrateText() {
  // A rasteriser made here is calibrated as it is made.
  if (THvMiniVecDraw* rasteriser = THvMiniVecDraw::FindInstance()) {
    rasteriser->CalibrateText();
  } else {
    THvMiniVecDraw::GetInstance();
  }
}

void TEngineNeighbours::DestroyTextRasteriser() {
  // The fonts go first: the rasteriser's cache is keyed by their outlines.
  TFontCache::ReleaseAll();
  THvMiniVecDraw::DestroyInstance();
}

}  // namespace TL50
