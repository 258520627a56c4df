// Texture atlases: many small images packed into a few large page textures
// while the game loads. After the build every packed image is cached under
// its own name as a proxy texture showing a rectangle of a page, so later
// lookups of that name draw from the page, and the source images are let
// go. Every page keeps a copy of its pixels, from which a device reset
// refills it.
//
// The asset lists make one atlas per atlas group: Create, AddAtlasImage for
// every image, StartBuild once, then GetProgress for the loading bar. The
// build is the atlas's Load, run on the background loader thread.
//
// Threads: AddAtlasImage and StartBuild on the caller's thread before the
// build, without a lock; Load on the loader thread under the atlas's own
// mutex, which the destructor takes too (so it waits for a running build);
// GetProgress from any thread; Release and Restore on the main thread.
// Texture locks and copies take the renderer mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/asset/asset.h"
#include "core/atlas/atlas_packer.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/texture/proxy_texture.h"
#include "core/texture/surface_texture.h"
#include "core/texture/texture.h"

namespace TL50 {

// One image to be packed: its source texture and the part of it to copy.
struct TTextureImageInfo : public TImageInfo {
  TTextureHandle texture;
  // Inside the source texture; all zero means the whole texture.
  TRect sourceRect;
  // The name the packed image is cached under.
  TString name;
};

class TTextureAtlasData;
class TTextureAtlas;
using TTextureAtlasHandle = std::shared_ptr<TTextureAtlas>;

class TTextureAtlas : public TAsset {
 public:
  // A new atlas cached under the name; an empty name gives "atlas:" and the
  // atlas's address in hexadecimal.
  static TTextureAtlasHandle Create(const TString& name);

  TTextureAtlas();
  // Uncaches "atlas:" and its address, waits for a running build, then
  // drops pages, proxies and saved pixels.
  ~TTextureAtlas() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TTextureAtlas"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TAsset::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // Device lost: the pages give up their device textures.
  void Release() override;
  // Device reset: the pages are rebuilt and refilled from their saved
  // pixels.
  void Restore() override;
  // The build; false when the loader thread was asked to stop.
  bool Load() override;
  // Work done over work to do while building (1 after a completed build),
  // else 0.
  virtual float GetProgress();

  // Queues the image of that name: an animation's frames (each cached as
  // the animation's name without options and "[index]"), else a texture; a
  // name that is neither adds nothing.
  void AddAtlasImage(const TString& name);
  // Starts the build once: hands the atlas to the background loader; with
  // wait, loads the queued images and builds before returning.
  void StartBuild(bool wait);

  // After the build.
  std::vector<TSurfaceTextureHandle> GetPages();
  std::vector<TProxyTextureHandle> GetProxies();

 private:
  std::unique_ptr<TTextureAtlasData> mData;
};

// The cache name of an atlas made without a name.
TString MakeAtlasName(const TTextureAtlas& atlas);

}  // namespace TL50
