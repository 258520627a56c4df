/*
 * Draws a test sheet: one sentence in each listed font at 12, 24 and 48 pixels to the em, glyph by
 * glyph through the shared THvMiniVecDraw rasteriser. Load reads whichever font files exist.
 * DrawTo sets up the rasteriser, then starts a run per line at its baseline, either into a texture
 * or into a pixel buffer. GetHeight gives the vertical space the draw loop advances through.
 */
#include "tools/test_game/glyph_sheet.h"

#include <cmath>
#include <cstring>

#include "core/file/file_api.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

const char* const kFontFiles[] = {"fonts/default.mvec", "fonts/century", "fonts/lithos.mvec"};
const int32_t kSizes[] = {12, 24, 48};
const char kSentence[] = "Amber veils hide 42 quick foxes: \xC3\x87\xC3\xA0 & \xE2\x82\xAC!";

// The font receives only the bytes actually read, which may be fewer than the reported size.
std::unique_ptr<TVectorFont> ReadFont(const char* name) {
  TFile* file = FileOpenCStr(name, 0);
  if (file == nullptr) return nullptr;
  const uint32_t size = file->GetSize();
  auto image = std::make_unique<uint8_t[]>(size);
  const uint32_t read = FileRead(file, image.get(), size);
  FileClose(file);
  return std::make_unique<TVectorFont>(std::move(image), read, name);
}

// The sentence's code points (UTF-8).
std::vector<uint32_t> Codes() {
  std::vector<uint32_t> codes;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(kSentence);
  while (*p != 0) {
    uint32_t code = *p++;
    // The lead byte gives the count of continuation bytes, and the mask keeps its payload bits.
    // For example, D0 96 gives (0x10 << 6) | 0x16 = 0x416. A stray continuation byte is passed
    // through as its own code, and a cut-off sequence stops early.
    int32_t more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
    if (more > 0) code &= 0x3Fu >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = (code << 6) | (*p++ & 0x3Fu);
    codes.push_back(code);
  }
  return codes;
}

void Begin(float x, float y, const TTextureHandle& target) {
  THvMiniVecDraw::GetInstance()->BeginRun(x, y, target);
}
void Begin(float x, float y, const TGlyphPixels& pixels) {
  THvMiniVecDraw::GetInstance()->BeginRun(x, y, pixels);
}

}  // namespace

void TGlyphSheet::Load() {
  mFonts.clear();
  for (const char* name : kFontFiles) {
    if (auto font = ReadFont(name)) mFonts.push_back(std::move(font));
  }
}

int32_t TGlyphSheet::GetHeight() {
  int32_t height = 0;
  // Each size takes one and a half times its height: 18 + 36 + 72 = 126 pixels for each listed
  // font file, whether it loaded or not.
  for (int32_t size : kSizes) height += size * 3 / 2;
  return height * int32_t(sizeof(kFontFiles) / sizeof(kFontFiles[0]));
}

void TGlyphSheet::Draw(float x, float y, const TTextureHandle& target) const { DrawTo(x, y, target); }

void TGlyphSheet::Draw(float x, float y, const TGlyphPixels& pixels) const { DrawTo(x, y, pixels); }

template <class TTarget>
void TGlyphSheet::DrawTo(float x, float y, const TTarget& target) const {
  THvMiniVecDraw* raster = THvMiniVecDraw::GetInstance();
  raster->SetColour(1, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
  raster->SetRotation(1.0f, 0.0f);
  raster->SetStrokeWidths(0.0f, 0.0f);
  raster->SetItalic(false);
  const std::vector<uint32_t> codes = Codes();
  float baseline = y;
  for (const auto& font : mFonts) {
    for (int32_t size : kSizes) {
      // The baseline moves down by the size before the line and half the size after it, which
      // matches GetHeight.
      baseline += float(size);
      // Quarter pixels per font unit: an em is 16 units.
      const float scale = float(size) / 4.0f;
      raster->SetScale(scale, scale);
      Begin(x, baseline, target);
      float pen = 0.0f;
      for (uint32_t code : codes) {
        const int32_t glyph = font->FindGlyph(code);
        // Code points the font lacks are skipped without moving the pen.
        if (glyph < 0) continue;
        // The pen is rounded to whole pixels per glyph, but fractions still accumulate across the
        // line.
        raster->DrawGlyph(font->GetOutline(glyph), int32_t(std::lround(pen)), 0);
        pen += font->GetAdvance(glyph) * scale;
      }
      baseline += float(size) / 2.0f;
    }
  }
  raster->EndRun();
}

}  // namespace TrellisDemo
