// The texture interface: an asset that can be drawn as a quad, locked for
// pixel access and measured. Sprites, image windows, particles, fonts,
// effects, cursors and the atlas builder all draw through it.
//
// The texture classes: TSurfaceTexture (an image of its own, from a file or
// made in memory), TProxyTexture (a rectangle of another texture),
// TNullTexture ("no texture") and the animated texture.
//
// Threads: drawing on the main thread inside the renderer's frame; sizes,
// flags, locks, copies and saves from any thread (locks and copies take the
// renderer mutex).
#pragma once

#include <cstdint>
#include <memory>

#include "core/asset/asset.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/base/vec.h"
#include "core/texture/draw_spec.h"

namespace TL50 {

// The part of a device surface an image occupies, as fractions of the
// surface's size.
struct TTextureSourceRect {
  float u = 0.0f;
  float v = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

// Lock modes.
enum TLockMode : int32_t {
  kLockReadWrite = 0,
  kLockReadOnly = 1,
  // The old contents are not read.
  kLockWriteOnly = 2,
};

class TTexture;
using TTextureHandle = std::shared_ptr<TTexture>;

class TTexture : public TAsset {
 public:
  TTexture();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAsset::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TTexture() override;

  // Draws the image as a quad (inside the renderer's 2D state).
  virtual void Draw(const TDrawSpec& spec) = 0;
  // In the 2D state only: a TDrawSpec at (x, y) with the alpha, scale and
  // flags (no flags while "fixdrawsprite" is on), turned by the angle in
  // radians, then Draw.
  virtual void DrawAt(float x, float y, float alpha, float scale, float angle, int32_t flags);
  // Copies the source rectangle (null: the whole image) of this texture's
  // pixels to (x, y) of the destination, clipped to both images.
  virtual void CopyPixels(int32_t x, int32_t y, const TRect* source, const TTextureHandle& destination) = 0;
  // Maps the pixels as 32-bit words (0xAARRGGBB); the pitch is in pixels.
  // False for a nested lock, a texture without storage, or a render target
  // locked for anything but reading.
  virtual bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) = 0;
  virtual void Unlock() = 0;
  virtual bool IsLocked() { return false; }
  // The image size in pixels (loading first when needed).
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  // The name the texture was made under, options included; empty for
  // textures made in memory.
  virtual TString GetFileName() = 0;
  // Kept in system memory only; never drawn by Draw (its pixels serve hit
  // tests, copies and atlas building).
  virtual bool IsSlow() = 0;
  // Usable as the target of a render-target pass.
  virtual bool IsRenderTarget() = 0;
  // Stored with an alpha channel.
  virtual bool HasAlpha() = 0;
  // Sets every pixel to 0.
  virtual void Clear() = 0;
  // Writes the pixels to a ".jpg" or ".png" file; quality 0..1 for JPEG.
  virtual bool Save(const TString& fileName, float quality) = 0;
  // The quad's four corners (top-left, top-right, bottom-right,
  // bottom-left before flips) after the draw state's transform, and, when
  // texCoords is not null, two opposite corners of the source in texture
  // coordinates.
  virtual void GetQuadCorners(const TDrawSpec& spec, TVec2 corners[4], TVec2* texCoords);
  // Stored turned by a quarter turn in its source texture's surface.
  virtual bool IsRotated() { return false; }
  // The atlas packer must not rotate it.
  virtual bool IsNoRotate() { return false; }
  // True when the image fills only part of its device surface; the
  // rectangle tells which part, the flag whether it is stored turned.
  virtual bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) = 0;
};

// Switches every texture's flips to mirror inside the quad, as draw flag
// 0x10 does (set once at start-up from the setting "noflipcenter").
void SetNoFlipCenter();
bool IsNoFlipCenter();

}  // namespace TL50
