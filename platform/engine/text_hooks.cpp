// The engine's text hooks: the glyph rasteriser made by the display set-up,
// calibrated again after each device reset and destroyed at shut-down.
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

void TEngineNeighbours::DestroyTextRasteriser() { THvMiniVecDraw::DestroyInstance(); }

}  // namespace TL50
