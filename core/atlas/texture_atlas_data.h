// The builder data of a texture atlas: what is queued, what is being
// packed, the pages with their saved pixels, and the progress counters.
// Private to the atlas (texture_atlas.cpp, texture_atlas_build.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "core/atlas/texture_atlas.h"
#include "core/base/mutex.h"
#include "core/texture/animated_texture.h"

namespace TL50 {

class TTextureAtlasData {
 public:
  TTextureAtlasData() = default;
  // Waits for a running build, then frees the records and saved pages.
  ~TTextureAtlasData();

  // The build (TTextureAtlas::Load): collects the images, packs them page
  // by page; false when the loader thread was asked to stop.
  bool Process();

  // True when the background loader's thread has been asked to stop.
  static bool ShouldAbort();

  std::deque<TTextureHandle> texturesToAdd;
  std::deque<TAnimatedTextureHandle> animatedToAdd;
  // Animations whose frames now come from the pages, kept alive with them.
  std::vector<TAnimatedTextureHandle> keptAnimated;
  std::vector<TProxyTextureHandle> proxies;
  std::vector<std::unique_ptr<TTextureImageInfo>> images;
  // Frames whose source rectangle an earlier frame of the same animation
  // has already: (duplicate, that first frame's record in images).
  std::vector<std::pair<std::unique_ptr<TTextureImageInfo>, TTextureImageInfo*>> duplicateFrames;
  std::vector<TSurfaceTextureHandle> pages;
  // One per page in page order: width x height pixels, rows one after
  // another.
  std::vector<std::vector<uint32_t>> savedPages;
  // Held for the whole of a build.
  TMutex mutex;
  // Guards pages, savedPages and proxies, which the main thread reads
  // (device loss and reset) while a build may be appending; never held
  // while the build takes the renderer mutex.
  TMutex pagesMutex;
  std::atomic<int32_t> total{0};
  std::atomic<int32_t> done{0};
  std::atomic<bool> building{false};

 private:
  void BuildTextures();
  void AddAnimationFrames(const TAnimatedTextureHandle& animation);
  // Step 5 of the build: the animations take their frames from the pages.
  bool UseAtlasFrames();
  void AddProxy(const TString& name, const TTextureImageInfo& placed, const TSurfaceTextureHandle& page);
  // Drops records no page can hold, with a log line.
  void RemoveOversizedImages();
  // Packs and fills one page from the front of the images list.
  void PackAtlas();
  void CopyPixelsRotated(const TSurfaceTextureHandle& page, int32_t x, int32_t y, const TRect& source,
                         const TTextureHandle& texture);
  void SavePage(const TSurfaceTextureHandle& page);
  void AddDone(int32_t amount, int32_t slack);
};

// A record's source rectangle kept inside its texture; a rectangle that
// leaves it is logged and clamped.
void ValidateImageInfo(TTextureImageInfo& record);

}  // namespace TL50
