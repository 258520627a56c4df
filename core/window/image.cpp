/*
 * Builds an image window from style keys, loads its texture (masked when a mask is given) and
 * sizes the window to the texture times the scale. SetImage, FitToTexture and SetRotated keep the
 * window's size in step with texture, scale and turn, while Init and SetAlpha clear kWindowOpaque
 * whenever anything behind could show through. Draw renders the texture at the window's origin
 * with the stored alpha, scale and draw flags.
 */
#include "core/window/image.h"

#include "core/render/renderer.h"
#include "core/texture/surface_texture.h"
#include "core/window/display_size.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"

namespace TL50 {

TImage::TImage(bool autoscaleByDefault) : mAutoscaleByDefault(autoscaleByDefault) {
  SetFlags(GetFlags() | kWindowOpaque);
}

TWindow* TImage::Create() { return new TImage(); }

const void* TImage::GetClassId() { return reinterpret_cast<const void*>(&TImage::Create); }

TImage::~TImage() = default;

TString TImage::BuildTextureName(const TString& image, bool alpha, bool mipmap) {
  TString name = image;
  // Options follow the name after a single '?', each ending in a comma: ("pic", true, true) gives
  // "pic?alpha,mipmap," and ("pic", false, true) gives "pic?mipmap,".
  if (alpha) name.Append("?alpha,");
  if (mipmap) {
    if (!alpha) name.Append("?");
    name.Append("mipmap,");
  }
  return name;
}

float TImage::AutoscaleFor(int32_t textureWidth, int32_t textureHeight, int32_t displayWidth,
                           int32_t displayHeight) {
  const float sx = textureWidth != 0 ? float(displayWidth) / float(textureWidth) : 1.0f;
  const float sy = textureHeight != 0 ? float(displayHeight) / float(textureHeight) : 1.0f;
  // Example: a 400x300 texture on an 800x600 display gives sy 2, so 2; on 640x240, sy is 0.8, so
  // sx = 640 / 400 = 1.6 is taken.
  return sy > 1.0f ? sy : sx;
}

void TImage::Init(TWindowStyle& style) {
  const TString image = style.GetString("image", TString(""));
  const TString mask = style.GetString("mask", TString(""));
  float scale = static_cast<float>(style.GetNumber("scale", 1.0));
  const bool alpha = style.GetBool("alpha", false);
  const bool mipmap = style.GetBool("mipmap", false);
  const bool hflip = style.GetBool("hflip", false);
  const bool vflip = style.GetBool("vflip", false);
  const bool autoscale = style.GetBool("autoscale", mAutoscaleByDefault);
  mRotated = style.GetBool("rotate", false);
  if (hflip) mDrawFlags |= kImageFlipHorizontal;
  if (vflip) mDrawFlags |= kImageFlipVertical;

  const TString name = BuildTextureName(image, alpha, mipmap);
  // Asking for the alpha option alone makes the window non-opaque, whatever texture loads.
  if (alpha) SetFlags(GetFlags() & ~uint32_t(kWindowOpaque));

  TTextureHandle texture;
  if (!image.IsEmpty()) {
    texture = mask.IsEmpty() ? TL50::GetTexture(name) : GetMaskedTexture(name, mask);
  }
  // A picture with an alpha channel (a masked one too) shows what lies
  // behind it, and so does a window without a picture, which draws nothing.
  if (!texture || texture->HasAlpha()) SetFlags(GetFlags() & ~uint32_t(kWindowOpaque));

  // Autoscale replaces only a scale of exactly 1. The window is sized before TWindow::Init runs,
  // so the base places it at that size.
  if (texture && scale == 1.0f && autoscale) {
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    GetDisplaySize(displayWidth, displayHeight);
    scale = AutoscaleFor(texture->GetWidth(), texture->GetHeight(), displayWidth, displayHeight);
  }
  SetImage(texture, scale);
  TWindow::Init(style);
}

void TImage::FitToTexture() {
  if (!mTexture) return;
  // Rounds half up: a 101-pixel texture at scale 0.5 gives int(50.5 + 0.5) = 51.
  const int32_t width = int32_t(float(mTexture->GetWidth()) * mScale + 0.5f);
  const int32_t height = int32_t(float(mTexture->GetHeight()) * mScale + 0.5f);
  if (mRotated) {
    SetSize(height, width);
  } else {
    SetSize(width, height);
  }
}

void TImage::SetImage(const TTextureHandle& texture, float scale) {
  mTexture = texture;
  mScale = scale;
  FitToTexture();
  InvalidateWindows();
}

void TImage::SetAlpha(float alpha) {
  mAlpha = alpha;
  const bool opaque = alpha == 1.0f && mTexture && !mTexture->HasAlpha();
  SetFlags(opaque ? (GetFlags() | kWindowOpaque) : (GetFlags() & ~uint32_t(kWindowOpaque)));
  InvalidateWindows();
}

void TImage::SetDrawFlags(int32_t flags) {
  mDrawFlags = flags;
  InvalidateWindows();
}

void TImage::SetRotated(bool rotated) {
  // Only a real change swaps the size; the redraw is requested either way.
  if (rotated != mRotated) {
    mRotated = rotated;
    FitToTexture();
  }
  InvalidateWindows();
}

void TImage::Draw() {
  if (!mTexture) return;
  T2dDrawScope scope;
  TDrawSpec spec(0.0f, 0.0f, mAlpha, mScale, 0);
  spec.flags |= mDrawFlags | kDrawExplicitCenter;
  if (mRotated) {
    // A quarter turn (pi/2 radians) about a center at the texture's bottom-left corner rather than
    // its origin.
    spec.center = TVec2(0.0f, float(mTexture->GetHeight()));
    spec.transform.Rotate(1.5707964f);
  }
  mTexture->Draw(spec);
}

}  // namespace TL50
