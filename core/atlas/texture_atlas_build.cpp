// The atlas build, run on the background loader thread: collect the queued
// images, pack them page by page, copy them into the pages, register a
// proxy for each and keep a copy of every page's pixels.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/asset/asset_manager.h"
#include "core/asset/asset_options.h"
#include "core/asset/loader.h"
#include "core/atlas/texture_atlas_data.h"
#include "core/base/debug_log.h"
#include "core/base/typed_format.h"
#include "core/render/renderer.h"
#include "core/texture/texture_data.h"

namespace TL50 {

namespace {

// Logged by Process on each of its abort paths.
const char kAbortMessage[] = "TTextureAtlasData::Process: Error! Aborting the build!";

}  // namespace

// Taking mutex makes destruction wait for a running Process, which holds it throughout.
TTextureAtlasData::~TTextureAtlasData() {
  TMutexLock lock(mutex);
  duplicateFrames.clear();
  images.clear();
  savedPages.clear();
}

// Without a loader instance the build never aborts.
bool TTextureAtlasData::ShouldAbort() {
  TLoader* loader = TLoader::GetInstance();
  return loader != nullptr && loader->IsStopRequested();
}

// Keeps done below total minus slack, so the bar never fills before Process sets done = total at
// the end. Example: with total 10 and done 8, AddDone(2, 3) adds nothing because 8 is not below 7.
void TTextureAtlasData::AddDone(int32_t amount, int32_t slack) {
  if (done.load() < total.load() - slack) done += amount;
}

// Clamps sourceRect into the texture's bounds, logging when it had to; a rectangle already inside
// passes unchanged.
void ValidateImageInfo(TTextureImageInfo& record) {
  if (!record.texture) return;
  const int32_t width = record.texture->GetWidth();
  const int32_t height = record.texture->GetHeight();
  TRect& r = record.sourceRect;
  if (r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height) return;
  WriteLogLine(TString::Format("Bad TTextureInfo [%s] sourceRect[%d,%d][%d,%d] sourceTexture %d,%d",
                               record.name.CStr(), r.left, r.top, r.right, r.bottom, width, height));
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width);
  r.bottom = std::min(r.bottom, height);
}

bool TTextureAtlasData::Process() {
  TMutexLock lock(mutex);
  BuildTextures();
  if (ShouldAbort()) {
    WriteLogLine(kAbortMessage);
    return false;
  }
  RemoveOversizedImages();
  // Each PackAtlas pass fills one page and removes the records it placed, so the loop runs until
  // every record is on a page, the loader stops, or a pass places nothing.
  while (!images.empty()) {
    const size_t before = images.size();
    PackAtlas();
    AddDone(2, 3);
    if (ShouldAbort()) {
      WriteLogLine(kAbortMessage);
      return false;
    }
    if (images.size() == before) break;  // a page that could not be made while not stopping
  }
  // Animations switch to their atlas frames only after all pages and proxies exist.
  if (!UseAtlasFrames()) return false;
  done = total.load();
  return true;
}

// Animations are popped only here; BuildTextures leaves them queued. keptAnimated holds each one
// after the switch.
bool TTextureAtlasData::UseAtlasFrames() {
  while (!animatedToAdd.empty()) {
    TAnimatedTextureHandle animation = animatedToAdd.front();
    animatedToAdd.pop_front();
    animation->GetData().UseAtlasFrames();
    keptAnimated.push_back(animation);
    if (ShouldAbort()) return false;
  }
  return true;
}

void TTextureAtlasData::BuildTextures() {
  while (!texturesToAdd.empty()) {
    TTextureHandle texture = texturesToAdd.front();
    texturesToAdd.pop_front();
    if (texture->GetLoadState() != kAssetLoaded && texture->Load()) texture->SetLoadState(kAssetLoaded);
    auto record = std::make_unique<TTextureImageInfo>();
    // sourceRect stays all zero, which PackAtlas reads as the whole texture.
    record->placed.Set(0, 0, texture->GetWidth(), texture->GetHeight());
    record->texture = texture;
    record->name = texture->GetFileName();
    record->noRotate = texture->IsNoRotate();
    images.push_back(std::move(record));
    if (ShouldAbort()) {
      WriteLogLine("TTextureAtlasData::BuildTextures: Aborting the build!");
      // An abort leaves the rest of texturesToAdd queued and skips every animation.
      return;
    }
  }
  for (const TAnimatedTextureHandle& animation : animatedToAdd) {
    if (animation->GetLoadState() != kAssetLoaded && animation->Load()) animation->SetLoadState(kAssetLoaded);
    if (animation->GetLoadState() == kAssetLoaded) AddAnimationFrames(animation);
    AddDone(1, 2);
    if (ShouldAbort()) {
      WriteLogLine("TTextureAtlasData::BuildTextures: Aborting the build (second loop)!");
      return;
    }
  }
}

void TTextureAtlasData::AddAnimationFrames(const TAnimatedTextureHandle& animation) {
  TAnimatedTextureData& data = animation->GetData();
  const int32_t count = animation->GetFrameCount();
  // The animation counted as one unit when it was queued, and each frame now counts one. Example:
  // 4 frames raise total by 3.
  total += count - 1;
  const TString base = StripAssetOptions(animation->GetFileName());
  std::vector<TTextureImageInfo*> firsts;
  for (int32_t j = 0; j < count; ++j) {
    // Frame size is read after selecting the frame, so frames may differ in size.
    animation->SetCurrentFrame(j);
    auto record = std::make_unique<TTextureImageInfo>();
    record->placed.Set(0, 0, animation->GetWidth(), animation->GetHeight());
    record->sourceRect = animation->GetFrameRect(j);
    record->texture = data.surface;
    record->noRotate = animation->IsNoRotate();
    record->name = TString::Format("%s[%d]", base.CStr(), j);
    ValidateImageInfo(*record);
    const TRect& r = record->sourceRect;
    // A frame with the same source rectangle as an earlier one is not packed again: it is paired
    // with that first record and later gets its own proxy onto the same page area.
    auto same = std::find_if(firsts.begin(), firsts.end(), [&r](const TTextureImageInfo* first) {
      const TRect& f = first->sourceRect;
      return f.left == r.left && f.top == r.top && f.right == r.right && f.bottom == r.bottom;
    });
    if (same != firsts.end()) {
      duplicateFrames.emplace_back(std::move(record), *same);
    } else {
      firsts.push_back(record.get());
      images.push_back(std::move(record));
    }
  }
  // The records keep their own handles to the surface taken above.
  if (!data.keepSurface) {
    if (TAssetManager* manager = GetAssetManager()) manager->HoldAsset(data.surface);
    data.surface.reset();
  }
}

void TTextureAtlasData::AddProxy(const TString& recordName, const TTextureImageInfo& placed,
                                 const TSurfaceTextureHandle& page) {
  const TString name = MergeAssetOptions(recordName, "slow,proxyload");
  // The proxy shows the record's placed rectangle on the page, turned when the record was placed
  // turned.
  TProxyTextureHandle proxy = CreateProxyTexture(name, placed.placed, page, placed.rotated);
  // Also under the plain name, where later lookups of the image (and an
  // animation taking its frames from the atlas) look for it.
  if (TAssetManager* manager = GetAssetManager()) manager->AddAsset(StripAssetOptions(name), proxy);
  // GetProxies reads proxies from other threads, hence pagesMutex.
  TMutexLock pagesLock(pagesMutex);
  proxies.push_back(proxy);
}

void TTextureAtlasData::RemoveOversizedImages() {
  const int32_t maxSide = GetMaxTextureSize();
  auto tooLarge = [this, maxSide](const std::unique_ptr<TTextureImageInfo>& record) {
    const int32_t width = record->placed.GetWidth();
    const int32_t height = record->placed.GetHeight();
    // A side beyond the largest texture could never fit a page, because PackAtlasPage stops
    // growing at that size. Pairs pointing to the record are dropped first, since their pointer
    // would outlive it.
    if (std::max(width, height) <= maxSide) return false;
    // Its duplicate frames go with it.
    duplicateFrames.erase(std::remove_if(duplicateFrames.begin(), duplicateFrames.end(),
                                         [&record](const auto& pair) { return pair.second == record.get(); }),
                          duplicateFrames.end());
    WriteLogLine(TypedFormat("TTextureAtlasData::Process: %s is %dx%d pixels, more than an atlas page holds; "
                             "left out of the atlas",
                             record->name, width, height));
    return true;
  };
  images.erase(std::remove_if(images.begin(), images.end(), tooLarge), images.end());
}

void TTextureAtlasData::PackAtlas() {
  // The packer reorders plain pointers; the owned list follows its order.
  std::vector<TImageInfo*> list;
  // Ownership moves to raw pointers for the packer and is taken back in its output order: placed
  // records first, then refused ones.
  for (std::unique_ptr<TTextureImageInfo>& record : images) list.push_back(record.release());
  int32_t width = 0;
  int32_t height = 0;
  const int32_t placed = PackAtlasPage(list, GetMaxTextureSize(), width, height, &TTextureAtlasData::ShouldAbort);
  images.clear();
  for (TImageInfo* record : list) images.emplace_back(static_cast<TTextureImageInfo*>(record));
  // A stop request during packing: the records are owned again and no page is made.
  if (placed < 0) return;
  AddDone(1, 2);

  TSurfaceTextureHandle page;
  // Page creation is retried every millisecond until it succeeds or the loader stops.
  for (;;) {
    page = TSurfaceTexture::Create(width, height, true, kSurfacePlain, true, true);
    if (ShouldAbort()) return;
    if (page) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  {
    TMutexLock pagesLock(pagesMutex);
    // The page is listed before it is filled, under pagesMutex, so GetPages and Restore see it
    // during the build.
    pages.push_back(page);
  }
  page->Clear();

  for (int32_t i = 0; i < placed; ++i) {
    TTextureImageInfo& record = *images[size_t(i)];
    ValidateImageInfo(record);
    TRect source = record.sourceRect;
    // A zero right edge stands for the whole texture; its size is the placed footprint, turned
    // back when the record was placed turned.
    if (source.right == 0) {
      const int32_t w = record.placed.GetWidth();
      const int32_t h = record.placed.GetHeight();
      source = record.rotated ? TRect(0, 0, h, w) : TRect(0, 0, w, h);
    }
    if (record.texture) {
      if (!record.rotated) {
        record.texture->CopyPixels(record.placed.left, record.placed.top, &source, page);
      } else {
        TMutexLock rendererLock(TRenderer::GetMutex());
        CopyPixelsRotated(page, record.placed.left, record.placed.top, source, record.texture);
      }
    }
    AddProxy(record.name, record, page);
    // Duplicate frames of this record get proxies on the same rectangle and leave the list.
    for (auto pair = duplicateFrames.begin(); pair != duplicateFrames.end();) {
      if (pair->second == &record) {
        AddProxy(pair->first->name, record, page);
        pair = duplicateFrames.erase(pair);
      } else {
        ++pair;
      }
    }
    // Drops the record and its texture handle as soon as it has been copied.
    images[size_t(i)].reset();
    AddDone(1, 1);
    if (ShouldAbort()) break;
  }

  SavePage(page);
  // Removes the placed records, leaving the refused ones at the front for the next page.
  images.erase(images.begin(), images.begin() + placed);
}

void TTextureAtlasData::SavePage(const TSurfaceTextureHandle& page) {
  const int32_t width = page->GetWidth();
  const int32_t height = page->GetHeight();
  // Filled with zeros first, so a failed lock still leaves one entry per page and keeps savedPages
  // aligned with pages for Restore.
  std::vector<uint32_t> saved(size_t(width) * size_t(height), 0u);
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  if (page->Lock(&pixels, &pitch, kLockReadOnly)) {
    for (int32_t row = 0; row < height; ++row) {
      // Rows are packed tightly at width pixels; pitch is in pixels of the locked page.
      std::memcpy(saved.data() + size_t(row) * size_t(width), pixels + size_t(row) * size_t(pitch),
                  size_t(width) * 4);
    }
    page->Unlock();
  }
  TMutexLock pagesLock(pagesMutex);
  savedPages.push_back(std::move(saved));
}

void TTextureAtlasData::CopyPixelsRotated(const TSurfaceTextureHandle& page, int32_t x, int32_t y,
                                          const TRect& source, const TTextureHandle& texture) {
  uint32_t* in = nullptr;
  int32_t inPitch = 0;
  if (!texture->Lock(&in, &inPitch, kLockReadOnly)) return;
  // w and h are the source size, clamped to the source texture and to the room on the page, where
  // the turned image covers h columns from x and w rows from y.
  int32_t w = source.right - source.left;
  int32_t h = source.bottom - source.top;
  auto logBad = [&texture](const char* which) {
    WriteLogLine(TypedFormat("TTextureAtlasData::CopyPixelsRotated given bad %s rect. [%s]", which,
                             texture->GetFileName()));
  };
  if (texture->GetWidth() < source.right) {
    logBad("source");
    w = texture->GetWidth() - source.left;
  }
  if (texture->GetHeight() < source.bottom) {
    logBad("source");
    h = texture->GetHeight() - source.top;
  }
  if (page->GetHeight() < y + w) {
    logBad("dest");
    w = page->GetHeight() - y;
  }
  if (page->GetWidth() < x + h) {
    logBad("dest");
    h = page->GetWidth() - x;
  }
  uint32_t* out = nullptr;
  int32_t outPitch = 0;
  if (page->Lock(&out, &outPitch, kLockReadWrite)) {
    // Source row i becomes page column x + i, read from the bottom up: the
    // image is stored a quarter turn counter-clockwise.
    for (int32_t i = 0; i < h; ++i) {
      const uint32_t* row = in + size_t(source.top + i) * size_t(inPitch) + source.left;
      // Example: the source pixel at i = 0, k = 0 lands in page row y + w - 1, column x.
      for (int32_t k = 0; k < w; ++k) out[size_t(y + w - 1 - k) * size_t(outPitch) + size_t(x + i)] = row[k];
    }
    page->Unlock();
  }
  texture->Unlock();
}

}  // namespace TL50
