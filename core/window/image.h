// The image window (window type "Bitmap"): one texture shown in the
// window's rectangle, optionally cut out by a mask image, scaled, faded,
// flipped or turned by a quarter turn. Backgrounds, pictures, the state
// pictures of buttons and the thumbs of sliders are image windows.
//
// The window takes the texture's scaled size. It marks itself opaque
// (kWindowOpaque) while it shows a texture without an alpha channel at full
// alpha, so the window manager can skip what lies underneath.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/texture/texture.h"
#include "core/window/window.h"

namespace TL50 {

class TImage : public TWindow {
 public:
  // No texture, scale and alpha 1, no draw flags, not turned, opaque.
  // autoscaleByDefault makes the style key "autoscale" default to true.
  explicit TImage(bool autoscaleByDefault = false);

  // The creator of the "Bitmap" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TImage"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TImage() override;

  // Reads "image", "mask", "scale", "alpha", "mipmap", "hflip", "vflip",
  // "rotate" and "autoscale", loads the texture and sizes the window to it
  // before the base places it (so "w" and "h" change nothing).
  void Init(TWindowStyle& style) override;
  // The texture at (0, 0) of the window with the alpha, scale and flags.
  void Draw() override;

  // Stores both; with a texture the window becomes the texture's size
  // times the scale (rounded half up; swapped when turned). An empty
  // texture leaves the size alone.
  void SetImage(const TTextureHandle& texture, float scale);
  TTextureHandle GetTexture() const { return mTexture; }
  float GetScale() const { return mScale; }
  // Opaque only at exactly 1 with a texture without an alpha channel.
  void SetAlpha(float alpha);
  float GetAlpha() const { return mAlpha; }
  // TDrawSpec flag bits: kImageFlipHorizontal, kImageFlipVertical.
  void SetDrawFlags(int32_t flags);
  int32_t GetDrawFlags() const { return mDrawFlags; }
  // Draws the texture turned by a quarter turn; the window's width and
  // height swap.
  void SetRotated(bool rotated);
  bool IsRotated() const { return mRotated; }

  // The draw flags of the flips: the flip bit and flip-inside-the-quad.
  static constexpr int32_t kImageFlipHorizontal = kDrawFlipHorizontal | kDrawFlipInside;
  static constexpr int32_t kImageFlipVertical = kDrawFlipVertical | kDrawFlipInside;

  // The texture name with the options of the "alpha" and "mipmap" keys.
  static TString BuildTextureName(const TString& image, bool alpha, bool mipmap);
  // The scale that fits a texture to the display: the height's ratio when
  // it is above 1, else the width's (an empty texture extent counts 1).
  static float AutoscaleFor(int32_t textureWidth, int32_t textureHeight, int32_t displayWidth,
                            int32_t displayHeight);

 private:
  // Sizes the window to the texture as SetImage does.
  void FitToTexture();

  TTextureHandle mTexture;
  float mScale = 1.0f;
  float mAlpha = 1.0f;
  int32_t mDrawFlags = 0;
  bool mRotated = false;
  bool mAutoscaleByDefault = false;
};

}  // namespace TL50
