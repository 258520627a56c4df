// The test game's glyph sheet: a sentence in each of the demo tree's fonts
// at 12, 24 and 48 pixels to the em, drawn glyph by glyph through the glyph
// rasteriser (there is no text layout yet). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/text/mini_vec_draw.h"
#include "core/text/vector_font.h"

namespace TrellisDemo {

class TGlyphSheet {
 public:
  // Reads the fonts through the engine's file layer; a font that cannot be
  // read is left out (logged by the font).
  void Load();
  // Draws the sheet with its top-left corner at (x, y): to the screen inside
  // the current 2D block, or into the target's pixels.
  void Draw(float x, float y, const TL50::TTextureHandle& target = nullptr) const;
  void Draw(float x, float y, const TL50::TGlyphPixels& pixels) const;
  // The height the sheet takes.
  static int32_t GetHeight();

 private:
  template <class TTarget>
  void DrawTo(float x, float y, const TTarget& target) const;

  std::vector<std::unique_ptr<TL50::TVectorFont>> mFonts;
};

}  // namespace TrellisDemo
