// What an animation file holds: one image (with an optional mask image) cut
// into rectangular frames, each with a registration point, an alpha, an
// optional 2D transform and named anchor points, and any number of named
// timelines that play the frames.
//
// Filled by the readers of animation_file.h on the loader thread, then read
// on the main thread once the animated texture is loaded.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/anim/keyframed_animation.h"
#include "core/base/matrix.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/texture/texture.h"

namespace TL50 {

struct TAnimationAnchor {
  TString name;
  int32_t x = 0;
  int32_t y = 0;
};

struct TAnimationFrame {
  // The value of transform[0] that means "no transform".
  static constexpr float kNoTransform = -10000000.0f;

  TString name;
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t regx = 0;  // the registration point: the drawing centre
  int32_t regy = 0;
  std::vector<TAnimationAnchor> anchors;
  // a, b, c, d, e, f: the 2D transform with rows (a, b, 0), (c, d, 0),
  // (e, f, 1).
  float transform[6] = {kNoTransform, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float alpha = 1.0f;

  bool HasTransform() const { return transform[0] != kNoTransform; }
  TMat3 GetTransform() const {
    return TMat3(transform[0], transform[1], 0.0f, transform[2], transform[3], 0.0f, transform[4],
                 transform[5], 1.0f);
  }
  // Whether x + w or y + h leaves the 32-bit range: the readers refuse
  // such a frame (a broken file).
  bool ReachesPast32Bits() const { return !FitsInt32(int64_t{x} + w) || !FitsInt32(int64_t{y} + h); }
  // (x, y, x + w, y + h), the sums held to the 32-bit range.
  TRect GetRect() const { return TRect(x, y, ClampToInt32(int64_t{x} + w), ClampToInt32(int64_t{y} + h)); }

 private:
  static bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
  static int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  }
};

class TAnimatedTextureData {
 public:
  explicit TAnimatedTextureData(TString fileName) : fileName(std::move(fileName)) {}

  // The frame textures of an atlas: for each frame i the texture cached
  // under "%s[%d]" (the file name without options, i), appended in order.
  void UseAtlasFrames();
  // Cuts every frame down to the part of it inside the surface (a frame
  // wholly outside keeps no size), logged once per file; nothing without a
  // surface.
  void ClipFramesToSheet();
  // One proxy texture over the surface per frame, named "%s[%d]" from the
  // file name without options merged with "slow,proxyload", and i.
  void BuildFrameTextures();

  int32_t GetFrameCount() const { return static_cast<int32_t>(frames.size()); }

  TString name;       // the root element's "name"
  TString source;     // the root element's "source"
  TString fileName;   // the asset name, options included
  TString imageName;  // relative to the directory; the name's options appended
  TString imageOverride;  // the "image=" option: replaces the file's image
  TString maskName;   // relative to the directory
  TString directory;  // the file name's directory part, "/" included
  TString scriptText; // legacy script text, kept but not run
  int32_t maxFrameWidth = 0;
  int32_t maxFrameHeight = 0;
  int32_t currentFrame = 0;  // -1: none
  int32_t imageRegX = 0;
  int32_t imageRegY = 0;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  std::vector<TAnimationFrame> frames;
  std::vector<TTextureHandle> frameTextures;
  bool hasAlpha = false;
  bool noRotate = false;     // option "norotate"
  bool keepSurface = false;  // option "keepsurface"
  TAssetHandle atlas;        // set by the atlas builder
  TTextureHandle surface;    // the image the frames are cut from
  std::map<TString, TKeyFramedAnimationHandle> timelines;
};

}  // namespace TL50
