// The storage behind a TSurfaceTexture: the image's name and sizes, the
// flags its name options set, and (in the platform's implementation) the
// device texture that holds the pixels.
//
// The platform makes one per surface texture (CreateTextureData). Loading
// (LoadTextureFile) runs on the loader thread or on first use; the
// implementation takes the renderer mutex for the device work that needs it
// (a new texture is made and filled outside it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/texture/texture.h"

namespace TL50 {

// Bits of TTextureData::flags.
enum TTextureDataFlags : uint8_t {
  kTexturePadded = 0x01,        // the device surface is larger than the image
  kTextureRenderTarget = 0x02,  // made as a render target
  kTextureAlpha = 0x04,         // stored in a format with alpha
  kTextureAlphaFromFile = 0x08, // the alpha flag follows the image file
  kTextureMipmap = 0x10,        // the device builds the mipmap chain
  kTextureSlow = 0x20,          // system memory at the image size, never drawn
  kTextureDynamic = 0x40,       // made for frequent rewriting
  kTextureKeepPixels = 0x80,    // decoded pixels kept for device resets
};

// Bits of TTextureData::flags2.
enum TTextureDataFlags2 : uint8_t {
  kTextureLocked = 0x02,
  kTextureNoRotate = 0x04,
};

// The largest image side stored as a device texture.
constexpr int32_t kMaxTextureSize = 2048;
int32_t GetMaxTextureSize();

class TTextureData {
 public:
  TTextureData();
  virtual ~TTextureData();
  TTextureData(const TTextureData&) = delete;
  TTextureData& operator=(const TTextureData&) = delete;

  // Gives up the device objects (device lost).
  virtual void Release() = 0;
  // Rebuilds the device objects (device reset).
  virtual void Restore() = 0;
  // Uploads width x height pixels to the device texture.
  virtual bool SetPixels(int32_t width, int32_t height, const uint32_t* pixels) = 0;
  // Makes the device texture for an image of that size.
  virtual bool Create(int32_t width, int32_t height, bool clear) = 0;
  // Copies the rectangle (null: the whole image) to (x, y) of the
  // destination; the caller clips.
  virtual void CopyPixels(int32_t x, int32_t y, const TRect* rect, const TTextureHandle& destination) = 0;
  virtual void Clear() = 0;
  virtual bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) = 0;
  virtual void Unlock() = 0;
  virtual void PreLoad() {}
  // Refuses: this format exists for another platform.
  virtual bool LoadPvr(const TString& colorFile, const TString& alphaFile);

  // Reads the texture name's options into the flags, finds and decodes the
  // image (and its mask), makes the device texture and uploads the pixels.
  // False when no file, no mask file or no decoder could be used.
  bool LoadTextureFile(const TString& name, const TString& maskName);

  bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }
  void SetFlag(uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }
  bool HasFlag2(uint8_t flag) const { return (flags2 & flag) != 0; }
  void SetFlag2(uint8_t flag, bool on) { flags2 = on ? uint8_t(flags2 | flag) : uint8_t(flags2 & ~flag); }

  TString name;      // the texture name with its options; empty for made textures
  TString maskName;  // the mask image's file, or empty
  int32_t width = 0;
  int32_t height = 0;
  int32_t surfaceWidth = 0;
  int32_t surfaceHeight = 0;
  uint32_t* keptPixels = nullptr;  // with kTextureKeepPixels
  TTextureSourceRect usedFraction;
  uint8_t flags = 0;
  uint8_t flags2 = 0;
};

// Makes the platform's texture data; installed by the platform at start-up.
using TTextureDataFactory = std::function<std::unique_ptr<TTextureData>()>;
void SetTextureDataFactory(TTextureDataFactory factory);
// The installed factory's texture data; null (logged once) without one.
std::unique_ptr<TTextureData> CreateTextureData();

}  // namespace TL50
