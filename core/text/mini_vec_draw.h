// The vector glyph rasteriser: runs a glyph's outline program (a vector
// font's, vector_font.h) at a position, scale, rotation, italic shear and up
// to two stroke widths, fills it with 4 x 4 anti-aliasing and emits the
// result as horizontal one-pixel-high spans. Spans go to the renderer as a
// line list in screen coordinates, or are blended into the pixels of a
// target: a locked texture, or pixels the caller holds in memory. A
// render-target texture, whose pixels lock only for reading, gets the lines
// through a render-target pass of its own (between frames only; inside a
// frame its text is left out and logged). Replace and accumulate modes
// apply to pixels only: lines into a render target blend as usual.
//
// Rasterised glyphs are cached as spans by outline address, sub-pixel phase
// and transform, so a glyph drawn again the same way is replayed. Because
// graphics drivers differ in which pixels a line covers, CalibrateText draws
// test lines into a render target, reads them back and picks the line
// offsets that cover exactly the pixels meant.
//
// Use: BeginRun at the text's position (with its target, if any), SetColour
// and the transform setters, DrawGlyph per glyph, EndRun. A target stays
// locked from BeginRun to EndRun.
//
// Threads: main thread only. One instance per process (GetInstance); tests,
// tools and benchmarks may make their own with calibration left out, for
// drawing into pixels in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/color.h"
#include "core/base/rect.h"
#include "core/render/vertex_array.h"
#include "core/text/span_cache.h"
#include "core/text/vector_font_format.h"
#include "core/texture/texture.h"

namespace TL50 {

// Pixels a run blends into: rows of blue, green, red, alpha bytes.
struct TGlyphPixels {
  uint8_t* bytes = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes per row
};

// What the rasteriser asks of the window manager: redraw after a target
// texture changed, and the root window's rectangle.
struct TTextWindowHooks {
  std::function<void()> invalidate;
  std::function<bool(TRect& rect)> screenRect;
};

class THvMiniVecDraw {
 public:
  // The process's rasteriser, made (and calibrated) on first use. Make it
  // before the first frame: the calibration cannot run inside one.
  static THvMiniVecDraw* GetInstance();
  // The process's rasteriser, or null while there is none.
  static THvMiniVecDraw* FindInstance();
  static void DestroyInstance();
  // Makes the process's rasteriser without calibrating it, when there is
  // none yet: for tools, tests and fuzzing that draw into memory only.
  static THvMiniVecDraw* GetUncalibratedInstance();
  // Outlines were freed (a font was deleted): every rasteriser forgets its
  // cached glyphs at its next run, since their keys are outline addresses.
  static void NoteOutlinesFreed();
  static void SetWindowHooks(TTextWindowHooks hooks);

  // calibrate false leaves the line offsets at their defaults and touches
  // no renderer: for drawing into pixels in memory only.
  explicit THvMiniVecDraw(bool calibrate = true);
  virtual ~THvMiniVecDraw();
  THvMiniVecDraw(const THvMiniVecDraw&) = delete;
  THvMiniVecDraw& operator=(const THvMiniVecDraw&) = delete;

  // ---- Colours ----
  // The colour of an index 0..255 at its alpha byte times the scale: its
  // four span-end colours, and the 32 coverage colours of its plane. Index
  // 1 is the text colour, 255 and 254 the outline strokes.
  void SetColour(int32_t index, const TColor& colour, float alphaScale);
  // The colour DrawSpan draws with.
  void SetCurrentColour(int32_t index);

  // ---- Transform, set before drawing ----
  void SetScale(float x, float y);
  void SetRotation(float cosine, float sine);
  // Outline stroke widths in pixels; 0 for none (a first 0 ends the list).
  void SetStrokeWidths(float first, float second);
  void SetItalic(bool on);
  // Target blending: replace writes span colours as they are; accumulate
  // adds alpha; clear-on-lock clears a target texture when it is locked.
  void SetReplaceMode(bool on) { mReplace = on; }
  void SetAccumulateMode(bool on) { mAccumulate = on; }
  void SetClearOnLock(bool on) { mClearOnLock = on; }

  // ---- Runs ----
  // Starts drawing at (x, y) pixels into the target texture, or to the
  // screen when there is none. Always true.
  bool BeginRun(float x, float y, const TTextureHandle& target);
  // Starts drawing at (x, y) into the caller's pixels (held until EndRun or
  // the next target).
  bool BeginRun(float x, float y, const TGlyphPixels& pixels);
  // Draws the outline with its origin at (x, y) quarter pixels from the
  // run's position.
  void DrawGlyph(const uint8_t* outline, int32_t x, int32_t y);
  // Draws the batch of spans and empties it.
  void Flush();
  // Flushes; a target texture is unlocked and the screen invalidated.
  void EndRun();
  // A span from x start to x end on row y, in quarter pixels from the run's
  // position, in the current colour (the calibration's test lines).
  void DrawSpan(int32_t xStart, int32_t xEnd, int32_t y);

  // ---- Calibration ----
  // Inside a frame nothing can be measured: the calibration is then owed
  // and runs at the first run begun between frames (BeginRun with a texture
  // or the screen).
  void CalibrateText();
  bool IsCalibrationOwed() const { return mCalibrationOwed; }
  // The locked target's pixel without alpha; 0 outside it.
  uint32_t GetTargetPixel(int32_t x, int32_t y) const;
  bool IsEnabled() const { return mEnabled; }
  int32_t GetBatchCapacity() const { return mBatchCapacity; }
  void GetSpanOffsets(float* xStart, float* xEnd, float* y) const;

  // ---- Cache ----
  void ClearSpanCache();
  // How many glyphs were rasterised rather than replayed.
  int64_t GetRasteriseCount() const { return mRasteriseCount; }

 private:
  struct TEdge {
    float x0, y0, x1, y1;  // y0 <= y1
    int32_t nextInBucket;  // edge index + 1; 0 ends the bucket
    float slope;
    uint8_t colour;
    uint8_t layer;
  };
  // An edge crossing the current sub-scanline.
  struct TActiveEdge {
    float x;
    float slope;
    float y1;
    uint8_t colour;
    uint8_t layer;
  };

  static constexpr int32_t kRowPixels = 3200;
  static constexpr int32_t kRowCentre = 1600;
  static constexpr int32_t kPlanes = 4;
  static constexpr int32_t kLevels = 32;
  static constexpr int32_t kBatchSize = 256;

  // ---- Runs and targets (mini_vec_draw.cpp) ----
  // Locks the target texture (a TLockMode); write-only clears its pixels.
  void LockTarget(int32_t mode);
  // A render-target texture gets its spans as lines inside a render-target
  // pass that runs from BeginRun to EndRun.
  void BeginTargetPass();
  void EndTargetPass();
  void ClearPixels();
  void DropTarget();
  // A span of pixels x0 .. x1 - 1 on a row: blended into a locked target at
  // once (where the offsets would only be taken off again), else added to
  // the batch as a line's two vertices moved by the calibrated offsets.
  void AddSpan(int32_t x0, int32_t x1, int32_t row, uint32_t colour) {
    if (mLocked) {
      BlendIntoTarget(x0, x1, row, colour);
      return;
    }
    if (mVertexCount + 2 > mBatchCapacity) Flush();
    TScreenVertex* v = &mBatch[mVertexCount];
    mVertexCount += 2;
    v[0].position.x = float(x0) + mOffsetXStart;
    v[0].position.y = float(row) + mOffsetY;
    v[0].color = colour;
    v[1].position.x = float(x1) + mOffsetXEnd;
    v[1].position.y = v[0].position.y;
    v[1].color = colour;
  }
  void BlendIntoTarget(int32_t x0, int32_t x1, int32_t row, uint32_t colour);
  // A run's pixel origin and quarter-pixel phase; cached spans of outlines
  // freed since the last run are dropped first.
  void StartRunAt(float x, float y);
  void ForgetFreedOutlines();

  // ---- Rasterising (mini_vec_raster.cpp) ----
  bool IsTransformDrawable() const;
  void Rasterise(const uint8_t* outline, int32_t phaseX, int32_t phaseY);
  void ResetGlyph();
  // False when the edge storage had to grow: the program runs again.
  bool RunProgram(const uint8_t* outline);
  void AddSegment(float x0, float y0, float x1, float y1, uint8_t fill1, uint8_t fill2);
  void AddStroke(float x0, float y0, float x1, float y1, int32_t widthNumber);
  void AddEdge(float x0, float y0, float x1, float y1, uint8_t colour, uint8_t layer);
  void Fill(int32_t phaseX, int32_t phaseY);
  // Spans of the planes' runs over pixels low .. high of a row; the deltas
  // are cleared.
  void EmitSpans(int32_t row, uint32_t planes, int32_t low, int32_t high);
  void EmitSpan(int32_t start, int32_t end, int32_t row, int32_t level, int32_t plane);
  void Replay(TSpanCursor cursor);

  // Batch of line vertices for the renderer.
  TScreenVertex mBatch[kBatchSize];
  int32_t mBatchCapacity = kBatchSize;
  int32_t mVertexCount = 0;

  // Colours.
  uint32_t mSpanEndColours[256][4];
  uint32_t mPlaneColours[kPlanes][kLevels];
  int32_t mCurrentColour = 0;

  // Edges and scan buckets.
  std::vector<TEdge> mEdges;
  int32_t mEdgeCount = 0;
  bool mOverflow = false;
  std::vector<int32_t> mBuckets;
  int32_t mBucketOffset = 0;
  int32_t mLowestBucket = 0;
  int32_t mHighestBucket = -1;
  std::vector<TActiveEdge> mActive;

  // Outline program state.
  int32_t mLayer = 2;
  int32_t mColourCount = 0;

  // Position.
  int32_t mBaseX = 0;
  int32_t mBaseY = 0;
  int32_t mSubX = 0;
  int32_t mSubY = 0;
  int32_t mGlyphPixelX = 0;
  int32_t mGlyphRow = 0;

  // Transform.
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  float mCos = 1.0f;
  float mSin = 0.0f;
  float mStroke[2] = {0.0f, 0.0f};
  bool mItalic = false;

  // Coverage rows: deltas per pixel, glyph-relative x + 1600, with two
  // spare entries past the row's end.
  int16_t mCoverage[kPlanes][kRowPixels + 2];

  // Span cache.
  TSpanCache mCache;
  uint64_t mOutlineGeneration = 0;
  int64_t mRasteriseCount = 0;

  // Calibration results.
  bool mEnabled = true;
  bool mCalibrationOwed = false;
  bool mCalibrated = false;
  float mOffsetXStart = 0.25f;
  float mOffsetXEnd = 0.25f;
  float mOffsetY = 0.25f;

  // Target.
  TTextureHandle mTarget;
  const uint8_t* mPixelsKey = nullptr;
  TGlyphPixels mPixels;
  bool mLocked = false;
  bool mTargetPass = false;
  // The last render target whose text had to be left out (logged once).
  const TTexture* mRefusedTarget = nullptr;
  bool mReplace = false;
  bool mAccumulate = false;
  bool mClearOnLock = false;
};

// Points per end of a stroke's rounded caps: 7 for a width above 4 pixels,
// 5 above 2, else 3.
int32_t StrokeCapPoints(float width);

// The hooks installed with THvMiniVecDraw::SetWindowHooks.
const TTextWindowHooks& GetTextWindowHooks();

// Which plane a colour index's coverage goes to: 255 -> 0, 254 -> 1,
// 1 -> 3, any other -> 2.
inline int32_t PlaneOfColour(int32_t index) {
  return index == 255 ? 0 : index == 254 ? 1 : index == 1 ? 3 : 2;
}

}  // namespace TL50
