// The animated texture: the asset made from an animation file. It is a
// texture whose picture is its current frame, so it can be drawn wherever a
// texture is expected, and the container of the file's timelines, which
// animated sprites and image windows play through the keyframe player.
//
// Made by CreateAnimatedTexture and cached by name in the asset manager;
// loaded on the background loader (TAsset::Load reads the file and loads
// the image; the frames become proxy textures over it). The frame
// operations and FindAnimation load it on demand. The timelines hold only a
// weak reference back, so the cache and the users' handles keep it alive.
// Device loss releases and restores only the image.
//
// Name options (after "?"): "keepsurface" (the atlas builder keeps the
// image after copying the frames), "proxyload" (no load: the frames come
// from an atlas), "norotate", "image=NAME" (the image replaces the file's),
// "mask=NAME" (a mask image that must exist). Other words pass on to the
// image's texture name.
//
// Threads: Load runs on the loader thread; everything else on the main
// thread, which calls EnsureLoaded before touching frames.
#pragma once

#include <cstdint>
#include <memory>

#include "core/anim/animated_texture_data.h"
#include "core/base/rect.h"
#include "core/texture/texture.h"

namespace TL50 {

class TAnimatedTexture;
using TAnimatedTextureHandle = std::shared_ptr<TAnimatedTexture>;

class TAnimatedTexture : public TTexture {
 public:
  // The file name is the asset name, options included.
  explicit TAnimatedTexture(const TString& fileName = TString());
  ~TAnimatedTexture() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimatedTexture"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TTexture::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // The image only, when the frames are cut from one of our own.
  void Release() override;
  void Restore() override;
  // Reads the file, loads the image and makes the frame textures. Every
  // failure is logged with the file name.
  bool Load() override;

  // ---- TTexture ----
  // The current frame centred on its registration point (unless the draw
  // state gives a centre), turned by the frame's transform and faded by its
  // alpha; nothing without a current frame.
  void Draw(const TDrawSpec& spec) override;
  // The corners of the quad Draw draws (of the texture itself without a
  // current frame).
  void GetQuadCorners(const TDrawSpec& spec, TVec2 corners[4], TVec2* texCoords) override;
  // The current frame's texture's.
  void CopyPixels(int32_t x, int32_t y, const TRect* source, const TTextureHandle& destination) override;
  // The image's lock when the frames are cut from one of our own, else the
  // current frame's texture's.
  bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
  void Unlock() override;
  // The current frame's size (loading first); 0 without a current frame.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  // The asset name, options included.
  TString GetFileName() override { return mData->fileName; }
  // The image's answers (false without one).
  bool IsSlow() override;
  bool IsRenderTarget() override;
  // The image's answer, else what the image had when it loaded.
  bool HasAlpha() override;
  // The image's, else the current frame's texture's.
  void Clear() override;
  bool Save(const TString& fileName, float quality) override;
  bool IsRotated() override;
  bool IsNoRotate() override { return mData->noRotate; }
  bool GetSourceRect(TTextureSourceRect& rect, bool& rotated) override;

  int32_t GetFrameCount();
  // -1 to count - 1; other values are ignored.
  void SetCurrentFrame(int32_t index);
  int32_t GetCurrentFrameIndex() const { return mData->currentFrame; }
  // The current frame's texture; empty when there is none. Virtual for the
  // renderer's test fakes.
  virtual TTextureHandle GetCurrentFrame();
  // (x, y, x + w, y + h); all zero outside 0 .. count - 1.
  TRect GetFrameRect(int32_t index);
  // (regx, regy); (0, 0) outside 0 .. count - 1.
  TPoint GetFrameRegPoint(int32_t index);
  // The frame record; null outside 0 .. count - 1.
  const TAnimationFrame* GetFrame(int32_t index);
  // The timeline of that name (after loading); empty when none.
  TKeyFramedAnimationHandle FindAnimation(const TString& name);
  // Loads the texture now when it has not loaded yet, then an atlas that has
  // not loaded.
  void EnsureLoaded();
  TAnimatedTextureHandle GetSelf();

  TAnimatedTextureData& GetData() { return *mData; }

  // Whether an image file of that name (with or without its extension)
  // exists.
  static bool ImageFileExists(const TString& name);

 private:
  bool ReadFile();
  // The image the frames are cut from (animated_texture_image.cpp).
  bool LoadImage();
  bool IsFrame(int32_t index) const { return index >= 0 && index < mData->GetFrameCount(); }
  // The current frame's texture without loading first.
  TTextureHandle CurrentFrameTexture() const;
  // The draw state of frame index: centred on its registration point unless
  // the state gives a centre, turned by its transform, faded by its alpha.
  TDrawSpec FrameDrawSpec(const TDrawSpec& spec, int32_t index) const;

  std::unique_ptr<TAnimatedTextureData> mData;
  // What Lock locked, for Unlock.
  TTextureHandle mLocked;
};

// The animation file of a name: the part before "?" lower-cased, ".xml"
// appended unless it ends so, the options put back.
TString FindAnimationFile(const TString& name);

// The animated texture of a name: the cached one, else a new one (cached
// and queued for loading; with loadNow loaded before the call returns).
// Empty, without a log line, when the animation file or a "mask=" image
// does not exist.
TAnimatedTextureHandle GetAnimatedTexture(const TString& name, bool loadNow);

// The cached animated texture of exactly that name, or empty.
TAnimatedTextureHandle FindAnimatedTexture(const TString& name);

// A new animated texture cached under the name; unless "proxyload" is among
// its options it is queued for loading (with wait, loaded at once).
TAnimatedTextureHandle CreateAnimatedTexture(const TString& name, bool wait);

// The maker the asset manager uses for ".xml" and ".anm" files.
TAssetHandle CreateAnimationAsset(const TString& fileName);

}  // namespace TL50
