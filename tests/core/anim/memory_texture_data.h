// Texture storage in plain memory for tests that load real images without a
// graphics device: the pixels as the image readers gave them, readable
// through Lock.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "core/texture/texture_data.h"

namespace TL50 {

class TMemoryTextureData : public TTextureData {
 public:
  void Release() override {}
  void Restore() override {}
  bool Create(int32_t w, int32_t h, bool /*clear*/) override {
    surfaceWidth = w;
    surfaceHeight = h;
    mPixels.assign(size_t(w) * size_t(h), 0u);
    return true;
  }
  bool SetPixels(int32_t w, int32_t h, const uint32_t* pixels) override {
    if (w != surfaceWidth || h != surfaceHeight) return false;
    std::memcpy(mPixels.data(), pixels, mPixels.size() * 4);
    return true;
  }
  void CopyPixels(int32_t, int32_t, const TRect*, const TTextureHandle&) override {}
  void Clear() override { std::fill(mPixels.begin(), mPixels.end(), 0u); }
  bool Lock(uint32_t** pixels, int32_t* pitch, int32_t) override {
    if (mPixels.empty()) return false;
    *pixels = mPixels.data();
    *pitch = surfaceWidth;
    return true;
  }
  void Unlock() override {}

 private:
  std::vector<uint32_t> mPixels;
};

// Installs memory storage for every surface texture made while it lives.
class TMemoryTextureStorage {
 public:
  TMemoryTextureStorage() {
    SetTextureDataFactory([] { return std::make_unique<TMemoryTextureData>(); });
  }
  ~TMemoryTextureStorage() { SetTextureDataFactory(nullptr); }
  TMemoryTextureStorage(const TMemoryTextureStorage&) = delete;
  TMemoryTextureStorage& operator=(const TMemoryTextureStorage&) = delete;
};

}  // namespace TL50
