// The rasteriser's glyph path: the span cache, the outline program, edges
// and strokes, the 4 x 4 anti-aliased fill and the coverage rows.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/text/mini_vec_draw.h"
#include "core/text/span_blend.h"

namespace TL50 {

namespace {

// Scaled coordinates are kept within this many quarter pixels of the
// glyph's origin (16384 pixels), so rows fit the span records and the scan
// buckets stay bounded; x is kept to a range whose quarters fit an int.
constexpr float kMaxQuarterY = 65536.0f;
constexpr float kMaxQuarterX = 16777216.0f;
constexpr int32_t kMaxBuckets = 2 * 65536 + 1024;

float ReadCoordinate(const uint8_t* p) { return float(mvec::ReadI16(p)) * mvec::kUnitsPerStored; }

float Clamp(float v, float limit) { return std::max(-limit, std::min(limit, v)); }

// y is within kMaxQuarterY.
inline int32_t FloorToInt(float y) {
  const int32_t i = int32_t(y);
  return float(i) > y ? i - 1 : i;
}

// Halves away from zero; x lies between an edge's clamped ends (plus a
// phase below 4), so its quarters fit an int.
inline int32_t RoundQuarter(float x) { return x >= 0.0f ? int32_t(x + 0.5f) : -int32_t(0.5f - x); }

// The coverage row's pixel of a quarter-pixel x, glyph relative.
constexpr int32_t kQuarterCentre = 4 * 1600;
constexpr int32_t kPixels = 3200;

// A run covering quarters a .. b of a row of four sub-scanlines: its first
// and last pixel get the quarters they hold, the pixels between four, each
// as a delta at the run's start and end. Pixels outside the row are
// clipped; low and high widen to the pixels touched.
inline bool AddRun(int16_t* delta, int32_t a, int32_t b, int32_t& low, int32_t& high) {
  const int32_t s = std::max(0, (a + kQuarterCentre) >> 2);
  const int32_t c = b + kQuarterCentre + 1;
  if (s >= kPixels || c < 0) return false;
  const int32_t e = std::min(kPixels - 1, c >> 2);
  delta[s] = int16_t(delta[s] + 4 - (a & 3));
  delta[s + 1] = int16_t(delta[s + 1] + (a & 3));
  delta[e] = int16_t(delta[e] + (c & 3) - 4);
  delta[e + 1] = int16_t(delta[e + 1] - (c & 3));
  low = std::min(low, s);
  high = std::max(high, std::max(s, e) + 1);
  return true;
}

}  // namespace

int32_t StrokeCapPoints(float width) { return width > 4.0f ? 7 : width > 2.0f ? 5 : 3; }

bool THvMiniVecDraw::IsTransformDrawable() const {
  const float values[] = {mScaleX, mScaleY, mCos, mSin, mStroke[0], mStroke[1]};
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return mScaleX != 0.0f && mScaleY != 0.0f;
}

void THvMiniVecDraw::DrawGlyph(const uint8_t* outline, int32_t x, int32_t y) {
  if (outline == nullptr || !IsTransformDrawable()) return;
  // Keeps the sums below within an int.
  x = std::max(-(1 << 28), std::min(1 << 28, x)) + mSubX;
  y = std::max(-(1 << 28), std::min(1 << 28, y)) + mSubY;
  mGlyphPixelX = x >> 2;
  mGlyphRow = mBaseY + (y >> 2);
  const int32_t phaseX = x & 3;
  const int32_t phaseY = y & 3;

  TSpanCacheKey key;
  key.outline = outline;
  key.phaseX = uint8_t(phaseX);
  key.phaseY = uint8_t(phaseY);
  key.scaleX = mScaleX;
  key.scaleY = mScaleY;
  key.stroke1 = mStroke[0];
  key.stroke2 = mStroke[1];
  key.italic = mItalic;
  key.cosine = mCos;
  key.sine = mSin;
  TSpanCursor cursor;
  if (mCache.Find(key, &cursor)) {
    Replay(cursor);
    return;
  }
  mCache.BeginGlyph(key);
  ++mRasteriseCount;
  Rasterise(outline, phaseX, phaseY);
  mCache.EndGlyph();
}

void THvMiniVecDraw::BlendIntoTarget(int32_t x0, int32_t x1, int32_t row, uint32_t colour) {
  const TSpanBlend blend = mReplace ? TSpanBlend::kReplace
                           : mAccumulate ? TSpanBlend::kAccumulate
                                         : TSpanBlend::kDefault;
  BlendSpan(mPixels, blend, x0, x1, row, colour);
}

void THvMiniVecDraw::Replay(TSpanCursor cursor) {
  const int32_t left = mBaseX + mGlyphPixelX;
  for (;;) {
    const TSpanRecord& span = mCache.Next(&cursor);
    if (span.level == 255) return;
    AddSpan(left + span.xStart, left + span.xEnd, mGlyphRow + span.y,
            mPlaneColours[span.plane & 3][span.level & 31]);
  }
}

void THvMiniVecDraw::Rasterise(const uint8_t* outline, int32_t phaseX, int32_t phaseY) {
  const float rows = std::min(std::fabs(mScaleY) + 1.0f, float(kMaxBuckets / 1024));
  int32_t wanted = int32_t(rows) * 1024;
  if (int32_t(mBuckets.size()) < wanted) {
    size_t count = mBuckets.size();
    while (count < size_t(wanted)) count *= 2;
    mBuckets.assign(count, 0);
  }
  for (;;) {
    ResetGlyph();
    if (RunProgram(outline)) break;
  }
  Fill(phaseX, phaseY);
}

void THvMiniVecDraw::ResetGlyph() {
  SetColour(0, TColor(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
  mColourCount = 0;
  mLayer = 2;
  mEdgeCount = 0;
  mOverflow = false;
  // Buckets a broken-off attempt filled are emptied.
  for (int32_t b = std::max(0, mLowestBucket); b <= mHighestBucket; ++b) mBuckets[size_t(b)] = 0;
  mBucketOffset = int32_t(mBuckets.size() / 2);
  mLowestBucket = INT_MAX;
  mHighestBucket = -1;
}

bool THvMiniVecDraw::RunProgram(const uint8_t* outline) {
  const uint8_t* p = outline;
  uint8_t fill1 = 0;
  uint8_t fill2 = 0;
  int32_t colourBase = 0;
  float penX = 0.0f;
  float penY = 0.0f;
  for (;;) {
    switch (p[0]) {
      case mvec::kOpLayer:
        // Layers past the last slot share it.
        if (mLayer < mvec::kLayerSlots - 1) ++mLayer;
        colourBase = mColourCount;
        fill1 = 0;
        fill2 = 0;
        break;
      case mvec::kOpFillLeft:
        fill1 = p[1] != 0 ? uint8_t(p[1] + colourBase) : 0;
        break;
      case mvec::kOpFillRight:
        fill2 = p[1] != 0 ? uint8_t(p[1] + colourBase) : 0;
        break;
      case mvec::kOpMove:
        penX = ReadCoordinate(p + 1);
        penY = ReadCoordinate(p + 3);
        break;
      case mvec::kOpLine: {
        const float x = ReadCoordinate(p + 1);
        const float y = ReadCoordinate(p + 3);
        AddSegment(penX, penY, x, y, fill1, fill2);
        penX = x;
        penY = y;
        break;
      }
      case mvec::kOpCurve: {
        const float cx = ReadCoordinate(p + 1);
        const float cy = ReadCoordinate(p + 3);
        const float ex = ReadCoordinate(p + 5);
        const float ey = ReadCoordinate(p + 7);
        // Three straight pieces ending at t = 1/3, 2/3 and 1.
        const float x0 = penX;
        const float y0 = penY;
        for (int32_t piece = 1; piece <= 3; ++piece) {
          const float t = float(piece) / 3.0f;
          const float x = x0 + 2.0f * t * (cx - x0) + t * t * (x0 - 2.0f * cx + ex);
          const float y = y0 + 2.0f * t * (cy - y0) + t * t * (y0 - 2.0f * cy + ey);
          AddSegment(penX, penY, x, y, fill1, fill2);
          penX = x;
          penY = y;
        }
        break;
      }
      case mvec::kOpColour:
        if (mColourCount < 255) {
          ++mColourCount;
          TColor colour;
          colour.SetBytes(p[1], p[2], p[3], 255);
          SetColour(mColourCount, colour, 1.0f);
        }
        break;
      default:
        // The end, or a byte that is no opcode: the glyph ends here.
        return true;
    }
    if (mOverflow) return false;
    p += mvec::OpcodeSize(p[0]);
  }
}

void THvMiniVecDraw::AddSegment(float x0, float y0, float x1, float y1, uint8_t fill1,
                                uint8_t fill2) {
  for (int32_t n = 0; n < 2 && mStroke[n] != 0.0f; ++n) AddStroke(x0, y0, x1, y1, n);
  AddEdge(x0, y0, x1, y1, fill1 != 0 ? fill1 : fill2, uint8_t(mLayer));
}

void THvMiniVecDraw::AddStroke(float x0, float y0, float x1, float y1, int32_t widthNumber) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  const float w = mStroke[widthNumber];
  const float t = 4.0f * w / mScaleX * dx / length;
  const float u = 4.0f * w / mScaleY * dy / length;
  const int32_t n = StrokeCapPoints(w);
  // The cap around the start from 90 to 270 degrees, around the end from
  // 270 to 450, then back to the first point.
  float points[14][2];
  int32_t count = 0;
  const float step = float(M_PI) / float(n - 1);
  for (int32_t end = 0; end < 2; ++end) {
    const float cx = end == 0 ? x0 : x1;
    const float cy = end == 0 ? y0 : y1;
    const float start = end == 0 ? float(M_PI) / 2.0f : 1.5f * float(M_PI);
    for (int32_t i = 0; i < n; ++i) {
      const float a = start + step * float(i);
      const float c = std::cos(a);
      const float s = std::sin(a);
      points[count][0] = cx + t * c + u * s;
      points[count][1] = cy - t * s + u * c;
      ++count;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = (i + 1) % count;
    AddEdge(points[i][0], points[i][1], points[j][0], points[j][1], 1, uint8_t(widthNumber));
  }
}

void THvMiniVecDraw::AddEdge(float x0, float y0, float x1, float y1, uint8_t colour,
                             uint8_t layer) {
  if (mItalic) {
    x0 -= y0 / 3.0f;
    x1 -= y1 / 3.0f;
  }
  x0 *= mScaleX;
  y0 *= mScaleY;
  x1 *= mScaleX;
  y1 *= mScaleY;
  if (mSin != 0.0f) {
    const float rx0 = x0 * mCos - y0 * mSin;
    const float ry0 = x0 * mSin + y0 * mCos;
    const float rx1 = x1 * mCos - y1 * mSin;
    const float ry1 = x1 * mSin + y1 * mCos;
    x0 = rx0;
    y0 = ry0;
    x1 = rx1;
    y1 = ry1;
  }
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  x0 = Clamp(x0, kMaxQuarterX);
  x1 = Clamp(x1, kMaxQuarterX);
  y0 = Clamp(y0, kMaxQuarterY);
  y1 = Clamp(y1, kMaxQuarterY);
  bool swapped = false;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    swapped = true;
  }
  if (layer < 2 && !swapped) colour = 0;
  const int32_t first = FloorToInt(y0);
  const int32_t last = FloorToInt(y1);
  if (first == last) return;

  // The buckets grow to the edge's range rather than be indexed outside it;
  // the program then runs again with the new offset.
  if (first + 1 + mBucketOffset < 0 || last + mBucketOffset >= int32_t(mBuckets.size())) {
    const int32_t reach = std::max(std::abs(first), std::abs(last)) + 1;
    size_t count = mBuckets.size();
    while (count / 2 <= size_t(reach)) count *= 2;
    mBuckets.assign(count, 0);
    mHighestBucket = -1;
    mOverflow = true;
    return;
  }
  if (mEdgeCount == int32_t(mEdges.size())) {
    for (int32_t b = std::max(0, mLowestBucket); b <= mHighestBucket; ++b) mBuckets[size_t(b)] = 0;
    mHighestBucket = -1;
    mEdges.resize(mEdges.size() * 2);
    mOverflow = true;
    return;
  }
  TEdge& edge = mEdges[size_t(mEdgeCount)];
  edge.x0 = x0;
  edge.y0 = y0;
  edge.x1 = x1;
  edge.y1 = y1;
  edge.slope = (x1 - x0) / (y1 - y0);
  edge.colour = colour;
  edge.layer = layer;
  // An edge takes part in the sub-scanlines ys with y0 < ys <= y1: it is
  // bucketed under the first of them.
  const int32_t bucket = first + 1 + mBucketOffset;
  edge.nextInBucket = mBuckets[size_t(bucket)];
  mBuckets[size_t(bucket)] = ++mEdgeCount;
  mLowestBucket = std::min(mLowestBucket, bucket);
  mHighestBucket = std::max(mHighestBucket, last + mBucketOffset);
}

void THvMiniVecDraw::Fill(int32_t phaseX, int32_t phaseY) {
  mActive.clear();
  int32_t slots[mvec::kLayerSlots] = {};
  int32_t row = INT_MIN;
  // The coverage row's planes with runs since the last emitted row, and the
  // pixels they touched.
  uint32_t dirtyPlanes = 0;
  int32_t low = kPixels;
  int32_t high = -1;
  for (int32_t s = mLowestBucket; s <= mHighestBucket; ++s) {
    const int32_t ys = s - mBucketOffset;
    const float y = float(ys);
    row = (ys + phaseY) >> 2;

    // Finished edges leave; the others step to this sub-scanline and stay
    // in x order (bubble passes, when needed: edges seldom cross).
    TActiveEdge* active = mActive.data();
    size_t count = mActive.size();
    size_t kept = 0;
    bool ordered = true;
    for (size_t i = 0; i < count; ++i) {
      TActiveEdge edge = active[i];
      if (edge.y1 < y) continue;
      edge.x += edge.slope;
      if (kept > 0 && edge.x < active[kept - 1].x) ordered = false;
      active[kept++] = edge;
    }
    count = kept;
    for (bool moved = !ordered; moved;) {
      moved = false;
      for (size_t i = 1; i < count; ++i) {
        if (active[i].x < active[i - 1].x) {
          std::swap(active[i], active[i - 1]);
          moved = true;
        }
      }
    }
    mActive.resize(count);
    // Edges starting here join in x order.
    for (int32_t e = mBuckets[size_t(s)]; e != 0;) {
      const TEdge& edge = mEdges[size_t(e - 1)];
      TActiveEdge entry;
      entry.x = edge.x0 + edge.slope * (y - edge.y0) + float(phaseX);
      entry.slope = edge.slope;
      entry.y1 = edge.y1;
      entry.colour = edge.colour;
      entry.layer = edge.layer;
      mActive.push_back(entry);
      active = mActive.data();
      for (size_t i = mActive.size() - 1; i > 0 && active[i].x < active[i - 1].x; --i) {
        std::swap(active[i], active[i - 1]);
      }
      e = edge.nextInBucket;
    }
    mBuckets[size_t(s)] = 0;
    active = mActive.data();
    count = mActive.size();

    // Runs between edges take the colour of the highest layer that is set.
    // Every active edge crosses this sub-scanline (y0 < ys <= y1).
    uint32_t setLayers = 0;
    int32_t winding[2] = {0, 0};
    int32_t runStart = 0;
    for (size_t i = 0; i < count; ++i) {
      const int32_t x = RoundQuarter(active[i].x);
      const int32_t layer = active[i].layer;
      const int32_t colour = active[i].colour;
      if (setLayers != 0 && x > runStart) {
        const int32_t plane = PlaneOfColour(slots[31 - __builtin_clz(setLayers)]);
        if (AddRun(mCoverage[plane], runStart, x - 1, low, high)) dirtyPlanes |= 1u << plane;
      }
      runStart = x;
      if (layer >= 2) {
        slots[layer] = slots[layer] != 0 ? 0 : colour;
      } else {
        winding[layer] += colour != 0 ? 1 : -1;
        slots[layer] = winding[layer] != 0 ? 255 - layer : 0;
      }
      if (slots[layer] != 0) {
        setLayers |= 1u << layer;
      } else {
        setLayers &= ~(1u << layer);
      }
    }
    // Slots left set by an unclosed layer are cleared for the next one.
    while (setLayers != 0) {
      const int32_t layer = 31 - __builtin_clz(setLayers);
      slots[layer] = 0;
      setLayers &= ~(1u << layer);
    }
    if (((ys + phaseY) & 3) == 3 && dirtyPlanes != 0) {
      EmitSpans(row, dirtyPlanes, low, high);
      dirtyPlanes = 0;
      low = kPixels;
      high = -1;
    }
  }
  mLowestBucket = 0;
  mHighestBucket = -1;
  if (dirtyPlanes != 0) EmitSpans(row, dirtyPlanes, low, high);
}

void THvMiniVecDraw::EmitSpans(int32_t row, uint32_t planes, int32_t low, int32_t high) {
  for (int32_t plane = 0; plane < kPlanes; ++plane) {
    if ((planes & (1u << plane)) == 0) continue;
    int16_t* delta = mCoverage[plane];
    int32_t sum = -1;
    int32_t start = low;
    for (int32_t p = low; p <= high; ++p) {
      if (delta[p] == 0) continue;
      if (sum != -1) EmitSpan(start, p, row, std::max(0, std::min(kLevels - 1, sum)), plane);
      sum += delta[p];
      delta[p] = 0;
      start = p;
    }
  }
}

void THvMiniVecDraw::EmitSpan(int32_t start, int32_t end, int32_t row, int32_t level,
                              int32_t plane) {
  const int32_t left = mBaseX + mGlyphPixelX - kRowCentre;
  AddSpan(left + start, left + end, mGlyphRow + row, mPlaneColours[plane][level]);
  mCache.Record(TSpanRecord{int16_t(start - kRowCentre), int16_t(end - kRowCentre), int16_t(row),
                            uint8_t(level), uint8_t(plane)});
}

}  // namespace TL50
