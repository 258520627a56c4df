/*
 * Turns converted glyphs into one byte image: a header, then one fixed-size record per glyph with
 * its box, advance and outline offset, then all outlines back to back. Every number is written low
 * byte first, font units are rescaled to 2048 per em, and y is negated so it grows downwards. The
 * outlines are built first in a separate buffer, so each record's absolute offset is known before
 * the records are written. Any value outside signed 16 bits stops the build with a message naming
 * the glyph.
 */
#include "tools/ttf_to_mvec/mvec_writer.h"

#include <cmath>
#include <cstdio>

#include "core/text/vector_font_format.h"

namespace ttf_to_mvec {

namespace mvec = TL50::mvec;

namespace {

class TByteWriter {
 public:
  explicit TByteWriter(std::vector<uint8_t>* out) : mOut(out) {}

  // U16(0x1234) appends 0x34 and then 0x12; U32 builds on this in the same low-first order.
  void U8(uint32_t v) { mOut->push_back(uint8_t(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  // False (nothing written) when the value does not fit.
  bool I16(long v) {
    if (v < -32768 || v > 32767) return false;
    // The cast through int16_t stores two's complement, so -1 is written as 0xFFFF.
    U16(uint32_t(uint16_t(int16_t(v))));
    return true;
  }

 private:
  std::vector<uint8_t>* mOut;
};

struct TStoredPoint {
  long x;
  long y;
};

class TOutlineWriter {
 public:
  TOutlineWriter(std::vector<uint8_t>* out, long unitsPerEm) : mOut(out), mUnitsPerEm(unitsPerEm) {}

  // Layers are written in the order of glyph.layers, each opened by the layer opcode and a left
  // fill of 1. On a failed point the bytes already appended stay in the buffer, and the caller
  // gives up the whole image.
  bool Glyph(const TGlyph& glyph) {
    for (const std::vector<int>& layer : glyph.layers) {
      mOut.U8(mvec::kOpLayer);
      mOut.U8(mvec::kOpFillLeft);
      mOut.U8(1);
      for (int c : layer) {
        const TContour& contour = glyph.contours[size_t(c)];
        mOut.U8(mvec::kOpMove);
        if (!Point(contour.start)) return false;
        for (const TSegment& segment : contour.segments) {
          mOut.U8(segment.curve ? mvec::kOpCurve : mvec::kOpLine);
          // A curve writes its control point before its end point; a line writes only its end
          // point.
          if (segment.curve && !Point(segment.control)) return false;
          if (!Point(segment.end)) return false;
        }
      }
    }
    mOut.U8(mvec::kOpEnd);
    return true;
  }

 private:
  bool Point(const TFontPoint& p) {
    // The range check applies to the scaled and, for y, negated value, so a y of -32768 after
    // scaling does not fit once negated.
    return mOut.I16(StoredValue(p.x, mUnitsPerEm)) && mOut.I16(-StoredValue(p.y, mUnitsPerEm));
  }

  TByteWriter mOut;
  long mUnitsPerEm;
};

}  // namespace

long StoredValue(long fontUnits, long unitsPerEm) {
  // Rounds half away from zero: with 1000 units per em, 500 becomes 1024 and 1 becomes
  // round(2.048) = 2.
  return std::lround(double(fontUnits) * 2048.0 / double(unitsPerEm));
}

bool BuildFontImage(const std::vector<TGlyph>& glyphs, long unitsPerEm,
                    std::vector<uint8_t>* image, std::string* error) {
  image->clear();
  // The glyph count has to fit the header's 16-bit field.
  if (glyphs.size() > 0xFFFF) {
    *error = "too many glyphs";
    return false;
  }
  std::vector<uint8_t> outlines;
  std::vector<uint32_t> offsets;
  // Offsets count from the start of the image, so the header and every record come before the
  // first outline byte.
  const uint32_t outlineBase = mvec::kHeaderSize + mvec::kRecordSize * uint32_t(glyphs.size());
  for (const TGlyph& glyph : glyphs) {
    offsets.push_back(outlineBase + uint32_t(outlines.size()));
    TOutlineWriter writer(&outlines, unitsPerEm);
    if (!writer.Glyph(glyph)) {
      char text[96];
      snprintf(text, sizeof text, "U+%04X: an outline point does not fit 16 bits", glyph.code);
      *error = text;
      return false;
    }
  }

  TByteWriter out(image);
  for (char c : mvec::kMagic) out.U8(uint8_t(c));
  out.U16(uint32_t(glyphs.size()));
  for (int i = 0; i < 6; ++i) out.U8(0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const TGlyph& g = glyphs[i];
    out.U32(g.code);
    // top is -yMax and bottom is -yMin, so the box keeps top <= bottom after the flip. The &&
    // chain stops at the first value out of range.
    const bool fits = out.I16(StoredValue(g.xMin, unitsPerEm)) &&
                      out.I16(StoredValue(g.xMax, unitsPerEm)) &&
                      out.I16(-StoredValue(g.yMax, unitsPerEm)) &&
                      out.I16(-StoredValue(g.yMin, unitsPerEm)) &&
                      out.I16(StoredValue(g.advance, unitsPerEm));
    if (!fits) {
      char text[96];
      snprintf(text, sizeof text, "U+%04X: a metric does not fit 16 bits", g.code);
      *error = text;
      return false;
    }
    out.U32(offsets[i]);
  }
  // The outlines go last, in glyph order, which matches the offsets taken from outlineBase.
  image->insert(image->end(), outlines.begin(), outlines.end());
  return true;
}

}  // namespace ttf_to_mvec
