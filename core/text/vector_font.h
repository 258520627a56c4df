// A vector font: one ".mvec" file held in memory (vector_font_format.h),
// its glyphs found by character code, their metrics in font units (stored
// values x 1/128) and their outline programs for the glyph rasteriser.
//
// The file is checked once when the font is made, so nothing later reads
// outside it: a broken header or glyph table gives a font without glyphs, a
// broken outline a glyph that draws nothing, each logged once with the file
// name. Records out of code order are logged too; the font is kept as read,
// and lookups may then miss.
//
// Threads: made and destroyed on one thread; nothing changes after
// construction, so the queries may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

class TVectorFont {
 public:
  // Takes over the image of size bytes (null allowed); the name appears in
  // log lines about a broken file.
  TVectorFont(std::unique_ptr<uint8_t[]> image, size_t size, const TString& name);
  ~TVectorFont();
  TVectorFont(const TVectorFont&) = delete;
  TVectorFont& operator=(const TVectorFont&) = delete;

  int32_t GetGlyphCount() const { return mCount; }
  // The glyph index of the code, or -1.
  int32_t FindGlyph(uint32_t code) const;

  // Record values in font units; 0 for an index outside 0..N-1.
  float GetLeft(int32_t index) const;
  float GetRight(int32_t index) const;
  float GetAdvance(int32_t index) const;
  // The glyph's outline program; null for an index outside 0..N-1.
  const uint8_t* GetOutline(int32_t index) const;
  // The vertical factor that keeps the glyph inside a glyph cell; 1.0 for an
  // index outside 0..N-1.
  float GetFitFactor(int32_t index) const;

  // The font's ascent and descent in font units.
  float GetTop() const { return mTop; }
  float GetBottom() const { return mBottom; }
  // The margin above (topSide) or below the glyph box inside a glyph cell.
  float GetCellMargin(bool topSide) const;
  // The part of a glyph cell the glyph box fills.
  float GetCellFill() const { return 0.8f; }

  // Read by the text drawing; nothing sets them.
  bool IsStroked() const { return mStroked; }
  float GetStrokeFactor() const { return mStrokeFactor; }

 private:
  void Load();
  // False when the table does not fit the image.
  bool CheckTable(uint32_t count);
  // Marks glyphs whose outline is broken; how many there were.
  int32_t CheckOutlines();
  void ComputeExtent();
  const uint8_t* Record(int32_t index) const;

  std::unique_ptr<uint8_t[]> mImage;
  size_t mSize;
  TString mName;
  int32_t mCount = 0;
  std::vector<uint32_t> mCodes;
  std::vector<float> mFitFactors;
  // Per glyph: its outline is broken and draws nothing (empty when none is).
  std::vector<bool> mBroken;
  float mTop = 0.0f;
  float mBottom = 0.0f;
  bool mStroked = false;
  float mStrokeFactor = 1.0f;
};

}  // namespace TL50
