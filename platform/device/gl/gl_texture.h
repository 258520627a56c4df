// Textures and surfaces of the OpenGL device.
//
// A texture that is not a render target keeps a memory copy of every level
// in the format's own layout (rows top first); locks read and write that
// copy, on any thread the device's threads rule allows, and an unlock that
// may have written marks the level for upload. The OpenGL texture is made
// and filled on the main thread only, when the texture is first drawn with
// or in bands of rows within the scenes' upload budgets. A band upload that
// takes more than one call fills an OpenGL texture of its own, which takes
// the drawn one's place only when every row is in, so a texture is never
// drawn half-uploaded; drawing a texture finishes its upload at once. Each
// texture guards its memory
// copies with a lock of its own, held only for a moment by a lock, an
// unlock or an upload: while another thread has a level locked, the upload
// waits for that level's unlock (which queues it again) and drawing uses
// what was uploaded before, so the main thread never waits for a copy or
// conversion on the loader thread. A render-target texture has no
// memory copy: it is made at once (main thread) and is drawn into and read
// back through framebuffers.
//
// Surfaces: a texture's level (lockable unless the texture is a render
// target; attachable when it is), a renderbuffer (depth and stencil
// surfaces, an offscreen back buffer; neither lockable), the back buffer
// (the window's own framebuffer or an offscreen renderbuffer) or plain
// memory (offscreen surfaces in system memory, which GetRenderTargetData
// fills).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/gl/gl_deferred.h"
#include "platform/device/gl/gl_formats.h"

namespace TL50 {

// What a framebuffer attaches for a surface.
struct TGlAttachment {
  TGlObjectKind kind = TGlObjectKind::kTexture;
  GLuint name = 0;
  GLenum target = GL_TEXTURE_2D;  // for textures
  GLint level = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t samples = 0;
  bool depth = false;
  bool stencil = false;
};

// The levels (and cube faces) of one texture, with their memory copies.
class TGlTextureStorage {
 public:
  TGlTextureStorage(std::shared_ptr<TGlDeferred> deferred, GLenum target, int32_t faces,
                    uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                    const TGlFormat& format, TDevicePool pool);
  ~TGlTextureStorage();

  uint32_t GetLevelCount() const { return mLevelCount; }
  uint32_t GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) const;
  uint32_t LockRect(int32_t face, uint32_t level, TDeviceLockedRect* locked, const TRect* rect,
                    uint32_t flags);
  // True when the lock may have written (the level wants an upload).
  uint32_t UnlockRect(int32_t face, uint32_t level, bool* wrote);

  bool IsRenderTarget() const { return (mUsage & kDeviceUsageRenderTarget) != 0; }
  // Kept in memory only; never made on the device.
  bool IsMemoryOnly() const {
    return mPool == TDevicePool::kScratch || mPool == TDevicePool::kSystemMemory;
  }
  GLenum GetTarget() const { return mTarget; }
  const TGlFormat& GetFormat() const { return mFormat; }
  uint32_t GetWidth() const { return mWidth; }
  uint32_t GetHeight() const { return mHeight; }

  // Owner thread: makes the OpenGL texture when there is none and finishes
  // the upload of what changed (a band upload under way included), unless
  // a level is locked (then at its unlock; drawing meanwhile shows what was
  // uploaded before). Returns the bytes uploaded; *name is the texture to
  // draw (0 when it cannot be made).
  size_t Upload(GLuint* name);
  // Owner thread: uploads at most about budget bytes (at least one row) of
  // what changed, going on from where the last call stopped. *pending is
  // true while rows are left for a later call. Budget 0: everything.
  size_t UploadWithin(size_t budget, bool* pending);
  GLuint GetName() const { return mName; }
  // A level's memory (face-major); for the cursor image.
  const std::vector<uint8_t>* GetLevelBytes(int32_t face, uint32_t level) const;

 private:
  struct TLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t pitch = 0;
    std::vector<uint8_t> bytes;
    bool locked = false;
    bool readOnly = false;
  };

  // An upload of every changed face, row band by row band, into target.
  struct TBand {
    bool active = false;
    GLuint target = 0;
    uint32_t faces = 0;
    int32_t face = 0;
    uint32_t level = 0;
    uint32_t row = 0;
  };

  TLevel* Level(int32_t face, uint32_t level);
  // A new OpenGL texture with storage for every level; 0 when it fails.
  GLuint MakeTexture();
  bool MakeName();
  // Under the copy lock with no level locked: starts a band upload of what
  // changed (or starts it over when written again) and sends rows of it.
  size_t Advance(size_t budget, bool* pending);

  std::shared_ptr<TGlDeferred> mDeferred;
  GLenum mTarget;
  int32_t mFaces;
  uint32_t mWidth;
  uint32_t mHeight;
  uint32_t mLevelCount = 0;
  uint32_t mUsage;
  TGlFormat mFormat;
  TDevicePool mPool;
  std::vector<TLevel> mLevels;  // face * levels + level
  // Guards the levels' lock flags, and their bytes while an upload reads
  // them.
  std::mutex mCopyLock;
  int32_t mOpenLocks = 0;
  GLuint mName = 0;
  // One bit per face; a face's levels upload together.
  std::atomic<uint32_t> mDirty{0};
  TBand mBand;  // owner thread only
};

class TGlTexture : public TDeviceTexture,
                   public TGlUploadable,
                   public std::enable_shared_from_this<TGlTexture> {
 public:
  TGlTexture(std::shared_ptr<TGlDeferred> deferred, uint32_t width, uint32_t height,
             uint32_t levels, uint32_t usage, const TGlFormat& format, TDevicePool pool)
      : mDeferred(deferred),
        mStorage(std::move(deferred), GL_TEXTURE_2D, 1, width, height, levels, usage, format,
                 pool) {}

  uint32_t GetLevelCount() override { return mStorage.GetLevelCount(); }
  void PreLoad() override;
  uint32_t GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) override {
    return mStorage.GetLevelDesc(level, desc);
  }
  uint32_t GetSurfaceLevel(uint32_t level, TDeviceSurfaceHandle* surface) override;
  uint32_t LockRect(uint32_t level, TDeviceLockedRect* locked, const TRect* rect,
                    uint32_t flags) override {
    return mStorage.LockRect(0, level, locked, rect, flags);
  }
  uint32_t UnlockRect(uint32_t level) override;

  size_t Upload(size_t budget, bool* pending) override {
    return mStorage.UploadWithin(budget, pending);
  }
  TGlTextureStorage& GetStorage() { return mStorage; }

 private:
  std::shared_ptr<TGlDeferred> mDeferred;
  TGlTextureStorage mStorage;
};

class TGlCubeTexture : public TDeviceCubeTexture,
                       public TGlUploadable,
                       public std::enable_shared_from_this<TGlCubeTexture> {
 public:
  TGlCubeTexture(std::shared_ptr<TGlDeferred> deferred, uint32_t edge, uint32_t levels,
                 uint32_t usage, const TGlFormat& format, TDevicePool pool)
      : mDeferred(deferred),
        mStorage(std::move(deferred), GL_TEXTURE_CUBE_MAP, 6, edge, edge, levels, usage, format,
                 pool) {}

  uint32_t GetLevelCount() override { return mStorage.GetLevelCount(); }
  void PreLoad() override;
  uint32_t GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) override {
    return mStorage.GetLevelDesc(level, desc);
  }
  uint32_t LockRect(TDeviceCubeFace face, uint32_t level, TDeviceLockedRect* locked,
                    const TRect* rect, uint32_t flags) override {
    return mStorage.LockRect(int32_t(DeviceValue(face)), level, locked, rect, flags);
  }
  uint32_t UnlockRect(TDeviceCubeFace face, uint32_t level) override;

  size_t Upload(size_t budget, bool* pending) override {
    return mStorage.UploadWithin(budget, pending);
  }
  TGlTextureStorage& GetStorage() { return mStorage; }

 private:
  std::shared_ptr<TGlDeferred> mDeferred;
  TGlTextureStorage mStorage;
};

// The storage behind a base texture of this device, or null.
TGlTextureStorage* GetGlStorage(TDeviceBaseTexture* texture);

class TGlSurface : public TDeviceSurface {
 public:
  // False when the surface cannot be attached to a framebuffer.
  virtual bool GetAttachment(TGlAttachment* /*attachment*/) { return false; }
};

class TGlMemorySurface : public TGlSurface {
 public:
  TGlMemorySurface(const TDeviceSurfaceDesc& desc);

  uint32_t GetDesc(TDeviceSurfaceDesc* desc) override {
    *desc = mDesc;
    return kDeviceOk;
  }
  uint32_t LockRect(TDeviceLockedRect* locked, const TRect* rect, uint32_t flags) override;
  uint32_t UnlockRect() override;

  int32_t GetPitch() const { return mPitch; }
  std::vector<uint8_t>& GetBytes() { return mBytes; }

 private:
  TDeviceSurfaceDesc mDesc;
  int32_t mPitch;
  std::vector<uint8_t> mBytes;
  bool mLocked = false;
};

class TGlTextureSurface : public TGlSurface {
 public:
  TGlTextureSurface(std::shared_ptr<TGlTexture> texture, uint32_t level)
      : mTexture(std::move(texture)), mLevel(level) {}

  uint32_t GetDesc(TDeviceSurfaceDesc* desc) override {
    return mTexture->GetLevelDesc(mLevel, desc);
  }
  uint32_t LockRect(TDeviceLockedRect* locked, const TRect* rect, uint32_t flags) override;
  uint32_t UnlockRect() override { return mTexture->UnlockRect(mLevel); }
  bool GetAttachment(TGlAttachment* attachment) override;

  TGlTexture& GetTexture() { return *mTexture; }
  uint32_t GetLevel() const { return mLevel; }

 private:
  std::shared_ptr<TGlTexture> mTexture;
  uint32_t mLevel;
};

class TGlRenderbufferSurface : public TGlSurface {
 public:
  // Makes the renderbuffer (owner thread); Exists is false when that failed.
  TGlRenderbufferSurface(std::shared_ptr<TGlDeferred> deferred, uint32_t width, uint32_t height,
                         const TGlFormat& format, int32_t samples, uint32_t usage);
  ~TGlRenderbufferSurface() override;

  bool Exists() const { return mName != 0; }
  uint32_t GetDesc(TDeviceSurfaceDesc* desc) override {
    *desc = mDesc;
    return kDeviceOk;
  }
  uint32_t LockRect(TDeviceLockedRect*, const TRect*, uint32_t) override {
    return kDeviceInvalidCall;
  }
  uint32_t UnlockRect() override { return kDeviceInvalidCall; }
  bool GetAttachment(TGlAttachment* attachment) override;

 private:
  std::shared_ptr<TGlDeferred> mDeferred;
  TDeviceSurfaceDesc mDesc;
  const TGlFormat* mFormat;
  GLuint mName = 0;
};

// The back buffer: the window's own framebuffer while the device draws
// straight into it (its rows count from the bottom there), else an
// offscreen renderbuffer that Present copies into the window. The handle
// stays the same when the device moves it between the two.
class TGlBackBufferSurface : public TGlSurface {
 public:
  TGlBackBufferSurface(uint32_t width, uint32_t height);

  uint32_t GetDesc(TDeviceSurfaceDesc* desc) override;
  uint32_t LockRect(TDeviceLockedRect*, const TRect*, uint32_t) override {
    return kDeviceInvalidCall;
  }
  uint32_t UnlockRect() override { return kDeviceInvalidCall; }
  bool GetAttachment(TGlAttachment* attachment) override;

  bool IsWindow() const { return !mOffscreen; }
  TGlRenderbufferSurface* GetOffscreen() const { return mOffscreen.get(); }
  // Null: the window's framebuffer.
  void SetOffscreen(std::shared_ptr<TGlRenderbufferSurface> offscreen) {
    mOffscreen = std::move(offscreen);
  }

 private:
  TDeviceSurfaceDesc mDesc;
  std::shared_ptr<TGlRenderbufferSurface> mOffscreen;
};

}  // namespace TL50
