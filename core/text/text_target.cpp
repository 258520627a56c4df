// Stand-ins until the texture classes can make render targets and lock
// pixels: no calibration target (span drawing stays off, glyphs draw with the
// default offsets) and no locked targets (a run into a texture draws
// nothing).
#include "core/text/text_target.h"

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

void LogOnce(bool& logged, const char* text) {
  if (logged) return;
  logged = true;
  WriteLogLine(text);
}

}  // namespace

TTextureHandle CreateCalibrationTarget() {
  static bool logged = false;
  LogOnce(logged, "THvMiniVecDraw: render-target textures are not available yet; text is not calibrated");
  return nullptr;
}

bool LockTargetPixels(const TTextureHandle&, int32_t, TGlyphPixels*) {
  static bool logged = false;
  LogOnce(logged, "THvMiniVecDraw: texture pixels cannot be locked yet; text into textures is not drawn");
  return false;
}

void UnlockTargetPixels(const TTextureHandle&) {}

}  // namespace TL50
