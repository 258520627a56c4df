// The rasteriser's instance, colours, runs, targets and span output.
#include "core/text/mini_vec_draw.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/effect/effect_2d.h"
#include "core/render/renderer.h"
#include "core/text/text_target.h"

namespace TL50 {

namespace {

// GetInstance and GetUncalibratedInstance both fill this, so whichever runs first decides whether
// the instance was calibrated.
THvMiniVecDraw* gMiniVecDraw = nullptr;
TTextWindowHooks gHooks;
// NoteOutlinesFreed bumps this; each rasteriser compares it with its own copy at every run start
// and clears its span cache when they differ.
std::atomic<uint64_t> gOutlineGeneration{0};

// Alpha of the span-end levels 0..3, in 256ths.
constexpr uint32_t kSpanEndAlpha[4] = {17, 40, 73, 128};

// A run position in pixels, kept to a range whose quarters fit an int.
float SafePosition(float v) {
  // NaN and infinities become 0; the bound of plus or minus 16777216 keeps 4 * v within an int32.
  if (!std::isfinite(v)) return 0.0f;
  return std::max(-16777216.0f, std::min(16777216.0f, v));
}

}  // namespace

const TTextWindowHooks& GetTextWindowHooks() { return gHooks; }

THvMiniVecDraw* THvMiniVecDraw::GetInstance() {
  if (gMiniVecDraw == nullptr) gMiniVecDraw = new THvMiniVecDraw(true);
  return gMiniVecDraw;
}

THvMiniVecDraw* THvMiniVecDraw::FindInstance() { return gMiniVecDraw; }

THvMiniVecDraw* THvMiniVecDraw::GetUncalibratedInstance() {
  if (gMiniVecDraw == nullptr) gMiniVecDraw = new THvMiniVecDraw(false);
  return gMiniVecDraw;
}

void THvMiniVecDraw::DestroyInstance() {
  delete gMiniVecDraw;
  gMiniVecDraw = nullptr;
}

void THvMiniVecDraw::NoteOutlinesFreed() { ++gOutlineGeneration; }

void THvMiniVecDraw::SetWindowHooks(TTextWindowHooks hooks) { gHooks = std::move(hooks); }

// Edges start with 512 entries and buckets with 4096. The generation starts at the current count,
// so a new instance has nothing to forget.
THvMiniVecDraw::THvMiniVecDraw(bool calibrate)
    : mEdges(512), mBuckets(4096, 0), mOutlineGeneration(gOutlineGeneration) {
  // Depth, rhw and texture coordinates are set once here, so AddSpan writes only positions and
  // colours.
  for (TScreenVertex& v : mBatch) {
    v.position = TVec3(0.0f, 0.0f, 0.1f);
    v.rhw = 0.5f;
    v.color = 0;
    v.texCoord = TVec2(0.0f, 0.0f);
  }
  std::memset(mSpanEndColours, 0, sizeof mSpanEndColours);
  std::memset(mPlaneColours, 0, sizeof mPlaneColours);
  std::memset(mCoverage, 0, sizeof mCoverage);
  mActive.reserve(64);
  if (calibrate) CalibrateText();
}

THvMiniVecDraw::~THvMiniVecDraw() {
  if (mTarget != nullptr && mLocked) UnlockTargetPixels(mTarget);
}

// ---- Colours ----------------------------------------------------------------

void THvMiniVecDraw::SetColour(int32_t index, const TColor& colour, float alphaScale) {
  // Out-of-range indices are ignored. m is the alpha byte times the scale, clamped to 255, and 0
  // for negative or NaN products.
  if (index < 0 || index > 255) return;
  const TPackedColor packed(colour);
  const uint32_t rgb = packed.argb & 0x00FFFFFFu;
  const float scaled = float(packed.GetAlpha()) * alphaScale;
  const uint32_t m = scaled > 0.0f ? uint32_t(std::min(scaled, 255.0f)) : 0u;
  for (int32_t level = 0; level < 4; ++level) {
    // With m = 255 the span-end alphas are 16, 39, 72 and 127.
    mSpanEndColours[index][level] = rgb | (((kSpanEndAlpha[level] * m) >> 8) << 24);
  }
  // Every index other than 1, 254 and 255 lands on plane 2, so the last of them set decides that
  // plane's coverage colours.
  uint32_t* plane = mPlaneColours[PlaneOfColour(index)];
  for (int32_t k = 0; k < kLevels; ++k) {
    // Levels 0 to 15 ramp in sixteenths up to m, and levels 16 to 31 take m * 255 / 256: with m =
    // 255, level 0 is 15, level 15 is 255 and level 16 is 254.
    const uint32_t alpha = k < 16 ? m * std::min(uint32_t(16 * (k + 1)), 256u) / 256 : m * 255 / 256;
    plane[k] = rgb | (alpha << 24);
  }
}

void THvMiniVecDraw::SetCurrentColour(int32_t index) {
  if (index >= 0 && index <= 255) mCurrentColour = index;
}

// ---- Transform ----------------------------------------------------------------

void THvMiniVecDraw::SetScale(float x, float y) {
  mScaleX = x;
  mScaleY = y;
}

void THvMiniVecDraw::SetRotation(float cosine, float sine) {
  mCos = cosine;
  mSin = sine;
}

void THvMiniVecDraw::SetStrokeWidths(float first, float second) {
  mStroke[0] = first;
  mStroke[1] = second;
}

void THvMiniVecDraw::SetItalic(bool on) { mItalic = on; }

// ---- Runs -------------------------------------------------------------------------

bool THvMiniVecDraw::BeginRun(float x, float y, const TTextureHandle& target) {
  // An owed calibration runs once the renderer is outside a frame.
  if (mCalibrationOwed && !TRenderer::GetInstance()->IsDrawing()) CalibrateText();
  StartRunAt(x, y);
  // A different texture, or a switch away from caller pixels, ends the previous run first; the
  // same texture again keeps its lock or pass.
  if (target != mTarget || mPixelsKey != nullptr) {
    EndRun();
    mTarget = target;
    if (mTarget != nullptr && mTarget->IsRenderTarget()) {
      BeginTargetPass();
    } else if (mTarget != nullptr) {
      LockTarget(mClearOnLock ? kLockWriteOnly : kLockReadWrite);
    }
  }
  // Lines drawn by the renderer, to the screen or through a target pass, go out with no texture on
  // the default effect.
  if (mTarget == nullptr || mTargetPass) {
    if (auto effect = TRenderer::GetInstance()->GetDefaultEffect()) effect->SetTexture(nullptr);
  }
  return true;
}

bool THvMiniVecDraw::BeginRun(float x, float y, const TGlyphPixels& pixels) {
  StartRunAt(x, y);
  // The bytes pointer is the key: a later run on the same buffer keeps the earlier size and is not
  // cleared again.
  if (mTarget != nullptr || pixels.bytes != mPixelsKey) {
    EndRun();
    mPixelsKey = pixels.bytes;
    mPixels = pixels;
    // A non-null buffer with a short pitch or a zero size is not locked, so its spans are batched
    // and Flush drops them.
    mLocked = pixels.bytes != nullptr && pixels.width > 0 && pixels.height > 0 &&
              pixels.pitch >= 4 * pixels.width;
    if (mLocked && mClearOnLock) ClearPixels();
  }
  return true;
}

void THvMiniVecDraw::StartRunAt(float x, float y) {
  ForgetFreedOutlines();
  x = SafePosition(x);
  y = SafePosition(y);
  // int32_t() truncates toward zero: x = 10.6 gives base 10 and phase 2, while x = -10.6 gives
  // base -10 and phase -2.
  mBaseX = int32_t(x);
  mBaseY = int32_t(y);
  mSubX = int32_t(4.0f * x) % 4;
  mSubY = int32_t(4.0f * y) % 4;
}

void THvMiniVecDraw::ForgetFreedOutlines() {
  const uint64_t generation = gOutlineGeneration;
  if (generation != mOutlineGeneration || mCache.IsOverCap()) {
    mOutlineGeneration = generation;
    mCache.Clear();
  }
}

void THvMiniVecDraw::ClearSpanCache() { mCache.Clear(); }

void THvMiniVecDraw::LockTarget(int32_t mode) {
  mLocked = LockTargetPixels(mTarget, mode, &mPixels);
  // After a failed lock the pixels are empty and mLocked is false, so this run's spans are batched
  // and then discarded by Flush.
  if (!mLocked) {
    mPixels = TGlyphPixels();
    return;
  }
  if (mode == kLockWriteOnly) ClearPixels();
}

// A render target's pixels lock only for reading, so its text goes in as
// lines through a render-target pass of its own, the path the calibration
// measured. A pass cannot open inside a frame or another pass: the text is
// then left out, and said so.
void THvMiniVecDraw::BeginTargetPass() {
  TRenderer* renderer = TRenderer::GetInstance();
  // Viewport and clip are pushed before the pass opens. Each failure path pops them in reverse
  // order; on success they stay pushed until EndTargetPass.
  const TRect whole(0, 0, mTarget->GetWidth(), mTarget->GetHeight());
  renderer->PushViewport(whole);
  renderer->PushClipRect(whole);
  if (renderer->BeginRenderTarget(mTarget)) {
    if (mClearOnLock) renderer->FillRect(whole, TColor(0.0f, 0.0f, 0.0f, 0.0f));
    if (renderer->Begin2d()) {
      // As blended into pixels: the colour mixes in by the span's alpha and
      // the target keeps its own (mode 6 without alpha write; mode 0 would
      // blend the alpha too, and the texture would later show through).
      if (auto effect = renderer->GetDefaultEffect()) {
        effect->SetBlendMode(6);
        effect->SetAlphaWrite(false);
      }
      mTargetPass = true;
      return;
    }
    renderer->EndRenderTarget();
  }
  renderer->PopClipRect();
  renderer->PopViewport();
  // The warning is logged once per refused target, until another target is refused.
  if (mRefusedTarget != mTarget.get()) {
    mRefusedTarget = mTarget.get();
    WriteLogLine(TString::Format("Text cannot be drawn into the render target %s while a frame or another "
                                 "render-target pass is open; draw it between frames. The text is left out",
                                 mTarget->GetFileName().CStr()));
  }
}

void THvMiniVecDraw::EndTargetPass() {
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->End2d();
  renderer->EndRenderTarget();
  renderer->PopClipRect();
  renderer->PopViewport();
  mTargetPass = false;
}

void THvMiniVecDraw::ClearPixels() {
  for (int32_t row = 0; row < mPixels.height; ++row) {
    // Only width * 4 bytes of each row are zeroed; any bytes past them up to the pitch are left as
    // they are.
    std::memset(mPixels.bytes + size_t(row) * size_t(mPixels.pitch), 0, size_t(mPixels.width) * 4);
  }
}

void THvMiniVecDraw::EndRun() {
  // Flushing first lets batched lines reach the target pass before it closes.
  Flush();
  if (mTarget != nullptr) {
    if (mTargetPass) EndTargetPass();
    if (mLocked) UnlockTargetPixels(mTarget);
    if (gHooks.invalidate) gHooks.invalidate();
  }
  DropTarget();
}

void THvMiniVecDraw::DropTarget() {
  mTarget = nullptr;
  mPixelsKey = nullptr;
  mPixels = TGlyphPixels();
  mLocked = false;
}

void THvMiniVecDraw::Flush() {
  if (mVertexCount == 0) return;
  // Lines reach the renderer only for the screen or an open target pass; batches meant for
  // unlocked pixels or a refused target are dropped.
  if ((mTarget == nullptr && mPixelsKey == nullptr) || mTargetPass) {
    TRenderer::GetInstance()->DrawVertices(kLineList,
                                           TVertexArray::FromScreenVertices(mBatch, mVertexCount));
  }
  // A target that could not be locked gets nothing, and nothing meant for
  // it reaches the screen.
  mVertexCount = 0;
}

void THvMiniVecDraw::DrawSpan(int32_t xStart, int32_t xEnd, int32_t y) {
  if (!mEnabled) return;
  // Flushing when fewer than six vertices remain keeps the three spans below in one batch.
  if (mBatchCapacity - mVertexCount < 6) Flush();
  const uint32_t* colours = mSpanEndColours[mCurrentColour];
  const int32_t row = mBaseY + (y >> 2);
  const int32_t first = mBaseX + (xStart >> 2);
  const int32_t last = mBaseX + (xEnd >> 2);
  auto pixels = [&](int32_t from, int32_t to, int32_t level) {
    if (level < 0 || level > 3 || to <= from) return;
    AddSpan(from, to, row, colours[level]);
  };
  // When both ends fall in one pixel, its level is the quarter count between them, and a negative
  // count draws nothing; for example, xStart 5 and xEnd 7 give level 2.
  if (first == last) {
    pixels(first, first + 1, (xEnd & 3) - (xStart & 3));
    return;
  }
  // For example, xStart 5 and xEnd 14 at base 0 give pixel 1 at level 2, pixel 2 at level 3 and
  // pixel 3 at level 2.
  pixels(first, first + 1, 3 - (xStart & 3));
  pixels(first + 1, last, 3);
  pixels(last, last + 1, xEnd & 3);
}

uint32_t THvMiniVecDraw::GetTargetPixel(int32_t x, int32_t y) const {
  if (!mLocked || x < 0 || y < 0 || x >= mPixels.width || y >= mPixels.height) return 0;
  // The bytes are blue, green, red and alpha, so the result is 0xRRGGBB with the alpha byte left
  // out.
  const uint8_t* p = mPixels.bytes + size_t(y) * size_t(mPixels.pitch) + size_t(x) * 4;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

void THvMiniVecDraw::GetSpanOffsets(float* xStart, float* xEnd, float* y) const {
  *xStart = mOffsetXStart;
  *xEnd = mOffsetXEnd;
  *y = mOffsetY;
}

}  // namespace TL50
