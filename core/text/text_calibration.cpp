// The text calibration: which line offsets make a one-pixel span cover
// exactly its pixel on this driver.
#include <algorithm>
#include <atomic>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_target.h"

namespace TL50 {

namespace {

constexpr int32_t kTests = 128;
constexpr int32_t kSmallBatch = 64;

// The offsets of test l: x start, x end and y, each in quarters.
void TestOffsets(int32_t l, float* xStart, float* xEnd, float* y) {
  *xStart = float((l >> 3) & 3) * 0.25f - 1.0f;
  *xEnd = float(l & 7) * 0.25f - 1.0f;
  *y = float(l >> 5) * 0.25f;
}

// The test kept: the brightest of the successful ones and, among equals,
// the one with the most successful neighbours (one offset a quarter pixel
// either way), so that lines sit inside the driver's band of good offsets
// rather than on its edge, where spans elsewhere on the screen round the
// other way; the first of equals after that. -1 when none succeeded.
int32_t ChooseTest(const uint32_t (&sums)[kTests]) {
  auto neighbours = [&sums](int32_t l) {
    const int32_t xs = (l >> 3) & 3, xe = l & 7, y = l >> 5;
    int32_t count = 0;
    for (int32_t step : {-1, 1}) {
      if (xs + step >= 0 && xs + step < 4) count += sums[(y << 5) | ((xs + step) << 3) | xe] != 0 ? 1 : 0;
      if (xe + step >= 0 && xe + step < 8) count += sums[(y << 5) | (xs << 3) | (xe + step)] != 0 ? 1 : 0;
      if (y + step >= 0 && y + step < 4) count += sums[((y + step) << 5) | (xs << 3) | xe] != 0 ? 1 : 0;
    }
    return count;
  };
  int32_t best = -1;
  int32_t bestNeighbours = -1;
  for (int32_t l = 0; l < kTests; ++l) {
    if (sums[l] == 0) continue;
    const int32_t count = neighbours(l);
    if (best < 0 || sums[l] > sums[best] || (sums[l] == sums[best] && count > bestNeighbours)) {
      best = l;
      bestNeighbours = count;
    }
  }
  return best;
}

}  // namespace

void THvMiniVecDraw::CalibrateText() {
  TRenderer* renderer = TRenderer::GetInstance();
  // The test lines need a render-target pass, which cannot open inside a
  // frame: nothing could be measured, which says nothing of the driver. The
  // calibration waits for the next run between frames; until then lines
  // keep the offsets of the last calibration, or take the fallback ones.
  if (renderer->IsDrawing()) {
    mCalibrationOwed = true;
    if (!mCalibrated) {
      mOffsetXStart = -0.75f;
      mOffsetXEnd = -0.75f;
      mOffsetY = 0.25f;
    }
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
      WriteLogLine("Text calibration: a frame is open; it runs at the next text run between frames "
                   "(make the rasteriser before the first frame), and text drawn until then may be misshapen");
    }
    return;
  }
  mCalibrationOwed = false;
  mEnabled = true;
  const TTextureHandle target = CreateCalibrationTarget();
  if (target == nullptr) {
    // Spans reach the screen only once the driver's line offsets are known.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
      WriteLogLine("Text calibration: no render target could be made; text is not drawn to the screen");
    }
    mEnabled = false;
    return;
  }
  EndRun();
  const bool debug = TL50::IsEnabled("debugtextcalibration");

  // Each test draws one pixel at (1 + 4l, 1) and one at (2 + 4l, 2) with its
  // own offsets.
  if (renderer->BeginRenderTarget(target)) {
    renderer->FillRect(TRect(0, 0, 800, 4), TColor(0.0f, 0.0f, 0.0f, 1.0f));
    {
      T2dDrawScope scope;
      SetColour(0, TColor(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
      SetCurrentColour(0);
      BeginRun(0.0f, 0.0f, TTextureHandle());
      for (int32_t l = 0; l < kTests; ++l) {
        TestOffsets(l, &mOffsetXStart, &mOffsetXEnd, &mOffsetY);
        const int32_t q = 4 + 16 * l;
        DrawSpan(q, q + 3, 4);
        DrawSpan(q + 4, q + 7, 8);
      }
      EndRun();
    }
    renderer->EndRenderTarget();
    if (debug) WriteLogLine("TEXT CALIBRATION pass 1");
  }

  mTarget = target;
  LockTarget(kLockReadOnly);
  int32_t empty = 0;
  // The lit sum of each successful test; 0 for the others.
  uint32_t sums[kTests] = {};
  for (int32_t l = 0; l < kTests; ++l) {
    const int32_t c = 1 + 4 * l;
    const uint32_t pixels[8] = {
        GetTargetPixel(c - 1, 1), GetTargetPixel(c, 1),     GetTargetPixel(c + 1, 1),
        GetTargetPixel(c, 0),     GetTargetPixel(c, 2),     GetTargetPixel(c + 1, 2),
        GetTargetPixel(c + 2, 2), GetTargetPixel(c + 1, 3)};
    float xStart, xEnd, y;
    TestOffsets(l, &xStart, &xEnd, &y);
    if (debug) {
      WriteLogLine(TString::Format(
          "TEXT CALIBRATION PIXELS x1: %f x2: %f y: %f: %08x %08x %08x %08x %08x %08x %08x %08x",
          xStart, xEnd, y, pixels[0], pixels[1], pixels[2], pixels[3], pixels[4], pixels[5],
          pixels[6], pixels[7]));
    }
    int32_t lit = 0;
    for (uint32_t p : pixels) lit += p != 0 ? 1 : 0;
    if (lit == 0) {
      ++empty;
      continue;
    }
    // Only the two pixels meant: (c, 1) and (c + 1, 2).
    if (lit != 2 || pixels[1] == 0 || pixels[5] == 0) continue;
    if (debug) WriteLogLine(TString::Format("TEXT CALIBRATION SUCCESS: %f %f %f", xStart, xEnd, y));
    sums[l] = std::max(1u, pixels[1] + pixels[5]);
  }
  if (mLocked) UnlockTargetPixels(target);
  DropTarget();

  const int32_t best = ChooseTest(sums);
  bool again = false;
  mCalibrated = true;
  if (best >= 0) {
    TestOffsets(best, &mOffsetXStart, &mOffsetXEnd, &mOffsetY);
  } else {
    mOffsetXStart = -0.75f;
    mOffsetXEnd = -0.75f;
    mOffsetY = 0.25f;
    if (empty > 75 && mBatchCapacity != kSmallBatch) {
      mEnabled = false;
      mBatchCapacity = kSmallBatch;
      again = true;
    }
  }

  TRect screen;
  const TTextWindowHooks& hooks = GetTextWindowHooks();
  if (hooks.screenRect && hooks.screenRect(screen)) {
    renderer->FillRect(screen, TColor(0.0f, 0.0f, 0.0f, 0.0f));
  }
  if (again) CalibrateText();
}

}  // namespace TL50
