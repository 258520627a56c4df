// The engine's text hooks: the glyph rasteriser made by the display set-up,
// calibrated again after each device reset and destroyed at shut-down with
// the fonts of the text layout.
#include "core/render/renderer.h"
#include "core/text/font_cache.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "platform/engine/engine_neighbours.h"

namespace TL50 {

void TEngineNeighbours::EnsureTextRasteriser() {
  THvMiniVecDraw::GetInstance();
  // The renderer's statistics overlay: red 16-pixel text in the built-in
  // font, made on its first frame and gone with the drawer.
  auto graphic = std::make_shared<std::shared_ptr<TTextGraphic>>();
  TRenderer::SetStatsTextDrawer([graphic](const TString& text) {
    if (*graphic == nullptr) {
      *graphic = TTextGraphic::Create(TString(), 512, 512, 0, TString(), 16, TColor(1.0f, 0.0f, 0.0f, 1.0f));
    }
    (*graphic)->SetText(text);
    (*graphic)->Draw(0.0f, 0.0f, 512, 1.0f, 1.0f, TTextureHandle());
  });
}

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
  TRenderer::SetStatsTextDrawer(nullptr);
  TFontCache::ReleaseAll();
  THvMiniVecDraw::DestroyInstance();
}

}  // namespace TL50
