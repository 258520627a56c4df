/*
 * Gives the OpenGL device its 2D and cube textures and the surfaces framebuffers attach. A texture
 * that is not a render target keeps zeroed memory copies of its levels. LockRect hands out
 * pointers into those copies under mCopyLock, and a writing UnlockRect sets that face's bit in
 * mDirty. Upload and UploadWithin both funnel into Advance, which turns the dirty bits into a band
 * upload and sends rows to OpenGL. Surfaces either forward to a texture level or wrap a
 * renderbuffer, the back buffer or a plain byte array, and GetAttachment tells framebuffers what
 * to bind.
 */
#include "platform/device/gl/gl_texture.h"

#include <algorithm>

#include "core/base/device_result_codes.h"

namespace TL50 {

namespace {

// The texture unit the device makes and fills textures on, so the units
// used for drawing keep their bindings.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 15;

// Counts levels by halving each side, never below 1, until both reach 1; for example 8x2 goes 8x2,
// 4x1, 2x1, 1x1, which gives 4.
uint32_t FullChainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  while (width > 1 || height > 1) {
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
    ++levels;
  }
  return levels;
}

// Cube faces 0..5 map onto the consecutive GL_TEXTURE_CUBE_MAP_POSITIVE_X + face targets; any
// other target ignores face.
GLenum FaceTarget(GLenum target, int32_t face) {
  return target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target;
}

}  // namespace

// ---- Storage ----------------------------------------------------------------

TGlTextureStorage::TGlTextureStorage(std::shared_ptr<TGlDeferred> deferred, GLenum target,
                                     int32_t faces, uint32_t width, uint32_t height,
                                     uint32_t levels, uint32_t usage, const TGlFormat& format,
                                     TDevicePool pool)
    : mDeferred(std::move(deferred)),
      mTarget(target),
      mFaces(faces),
      mWidth(width),
      mHeight(height),
      mUsage(usage),
      mFormat(format),
      mPool(pool) {
  const uint32_t chain = FullChainLength(width, height);
  // A levels value of 0 asks for the full chain, and larger requests are clamped; a 256x64 texture
  // has a chain of 9, so asking for 12 gives 9.
  mLevelCount = levels == 0 ? chain : std::min(levels, chain);
  mLevels.resize(size_t(mFaces) * mLevelCount);
  for (int32_t face = 0; face < mFaces; ++face) {
    uint32_t w = width;
    uint32_t h = height;
    for (uint32_t level = 0; level < mLevelCount; ++level) {
      TLevel& entry = mLevels[size_t(face) * mLevelCount + level];
      entry.width = w;
      entry.height = h;
      // Rows are tightly packed with no padding, which is why Advance sets GL_UNPACK_ALIGNMENT to
      // 1.
      entry.pitch = int32_t(w) * format.bytesPerPixel;
      // Render targets keep no memory copy; their bytes stay empty, and GetLevelBytes returns null
      // for them.
      if (!IsRenderTarget()) entry.bytes.assign(size_t(entry.pitch) * h, 0);
      w = std::max(w / 2, 1u);
      h = std::max(h / 2, 1u);
    }
  }
  // Render targets get their texture at once; other textures mark every face dirty so the zeroed
  // copy uploads, with 6 faces giving mask 0x3F. Memory-only pools never upload.
  if (IsRenderTarget()) {
    MakeName();
  } else if (!IsMemoryOnly()) {
    // The zeroed copy is the texture's first content.
    mDirty.store((1u << mFaces) - 1u, std::memory_order_release);
  }
}

TGlTextureStorage::~TGlTextureStorage() {
  // A band still under way owns a texture of its own that never replaced mName, so it must be
  // freed too.
  if (mBand.active && mBand.target != mName) mDeferred->Delete(TGlObjectKind::kTexture, mBand.target);
  mDeferred->Delete(TGlObjectKind::kTexture, mName);
}

TGlTextureStorage::TLevel* TGlTextureStorage::Level(int32_t face, uint32_t level) {
  if (face < 0 || face >= mFaces || level >= mLevelCount) return nullptr;
  return &mLevels[size_t(face) * mLevelCount + level];
}

const std::vector<uint8_t>* TGlTextureStorage::GetLevelBytes(int32_t face, uint32_t level) const {
  if (face < 0 || face >= mFaces || level >= mLevelCount || IsRenderTarget()) return nullptr;
  return &mLevels[size_t(face) * mLevelCount + level].bytes;
}

uint32_t TGlTextureStorage::GetLevelDesc(uint32_t level, TDeviceSurfaceDesc* desc) const {
  if (level >= mLevelCount) return kDeviceInvalidCall;
  // Reads face 0's entry; every face of a level has the same size.
  const TLevel& entry = mLevels[level];
  desc->format = mFormat.format;
  desc->type = TDeviceResourceType::kSurface;
  desc->usage = mUsage;
  desc->pool = mPool;
  desc->multisampleType = 0;
  desc->multisampleQuality = 0;
  desc->width = entry.width;
  desc->height = entry.height;
  return kDeviceOk;
}

uint32_t TGlTextureStorage::LockRect(int32_t face, uint32_t level, TDeviceLockedRect* locked,
                                     const TRect* rect, uint32_t flags) {
  TLevel* entry = Level(face, level);
  if (entry == nullptr || IsRenderTarget()) return kDeviceInvalidCall;
  std::lock_guard<std::mutex> hold(mCopyLock);
  // Each level takes only one lock at a time. mOpenLocks counts the locked levels, and any count
  // above zero holds back every upload.
  if (entry->locked) return kDeviceInvalidCall;
  size_t offset = 0;
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->right > int32_t(entry->width) ||
        rect->bottom > int32_t(entry->height) || rect->left > rect->right ||
        rect->top > rect->bottom) {
      return kDeviceInvalidCall;
    }
    // Points at the rect's top-left byte; left 4 and top 2 with pitch 1024 and 4 bytes per pixel
    // give 2*1024 + 4*4 = 2064.
    offset = size_t(rect->top) * size_t(entry->pitch) +
             size_t(rect->left) * size_t(mFormat.bytesPerPixel);
  }
  entry->locked = true;
  ++mOpenLocks;
  // Remembered so that unlocking a read-only lock does not trigger an upload.
  entry->readOnly = (flags & kDeviceLockReadOnly) != 0;
  locked->pitch = entry->pitch;
  locked->bits = entry->bytes.data() + offset;
  return kDeviceOk;
}

uint32_t TGlTextureStorage::UnlockRect(int32_t face, uint32_t level, bool* wrote) {
  TLevel* entry = Level(face, level);
  *wrote = false;
  if (entry == nullptr) return kDeviceInvalidCall;
  std::lock_guard<std::mutex> hold(mCopyLock);
  if (!entry->locked) return kDeviceInvalidCall;
  entry->locked = false;
  --mOpenLocks;
  if (!entry->readOnly && !IsMemoryOnly()) {
    // Marks the whole face, so all of its levels upload again.
    mDirty.fetch_or(1u << face, std::memory_order_acq_rel);
    *wrote = true;
  }
  return kDeviceOk;
}

GLuint TGlTextureStorage::MakeTexture() {
  // Drains earlier errors so the check after allocation sees only these calls' errors.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glActiveTexture(kUploadUnit);
  glBindTexture(mTarget, name);
  // Sampling stays inside the levels the texture has.
  glTexParameteri(mTarget, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(mTarget, GL_TEXTURE_MAX_LEVEL, GLint(mLevelCount) - 1);
  // A format with no pixel format or type falls back to BGRA and unsigned byte, so the null-data
  // allocation still gets valid arguments.
  const GLenum pixelFormat = mFormat.pixelFormat != 0 ? mFormat.pixelFormat : GL_BGRA;
  const GLenum pixelType = mFormat.pixelType != 0 ? mFormat.pixelType : GL_UNSIGNED_BYTE;
  for (int32_t face = 0; face < mFaces; ++face) {
    for (uint32_t level = 0; level < mLevelCount; ++level) {
      const TLevel& entry = mLevels[size_t(face) * mLevelCount + level];
      glTexImage2D(FaceTarget(mTarget, face), GLint(level), GLint(mFormat.internalFormat),
                   GLsizei(entry.width), GLsizei(entry.height), 0, pixelFormat, pixelType,
                   nullptr);
    }
  }
  glBindTexture(mTarget, 0);
  // On any error the half-made texture is deleted and 0 returned; callers treat 0 as failure.
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

bool TGlTextureStorage::MakeName() {
  // Retried on every call while the name is still 0.
  if (mName == 0) mName = MakeTexture();
  return mName != 0;
}

size_t TGlTextureStorage::Upload(GLuint* name) {
  *name = 0;
  if (IsMemoryOnly()) return 0;
  size_t bytes = 0;
  // Reading the atomic first lets the common nothing-changed case skip the mutex.
  if (mBand.active || mDirty.load(std::memory_order_acquire) != 0) {
    std::lock_guard<std::mutex> hold(mCopyLock);
    // Half-written: the unlock queues the upload again.
    bool pending = false;
    // Budget 0 finishes the whole upload in this call; while a level is locked nothing is sent.
    if (mOpenLocks == 0) bytes = Advance(0, &pending);
  }
  // The name is made, and returned, even when the upload was skipped, so drawing always has a
  // texture.
  if (mName == 0 && !MakeName()) return bytes;
  *name = mName;
  return bytes;
}

size_t TGlTextureStorage::UploadWithin(size_t budget, bool* pending) {
  *pending = false;
  if (IsMemoryOnly()) return 0;
  if (!mBand.active && mDirty.load(std::memory_order_acquire) == 0) return 0;
  std::lock_guard<std::mutex> hold(mCopyLock);
  // pending stays false here; the unlock queues the texture again.
  if (mOpenLocks > 0) return 0;
  return Advance(budget, pending);
}

size_t TGlTextureStorage::Advance(size_t budget, bool* pending) {
  // With automatic mipmaps only level 0 is sent, and glGenerateMipmap fills the rest after the
  // last row.
  const bool autoMipmaps = (mUsage & kDeviceUsageAutoGenMipmap) != 0 && mLevelCount > 1;
  // Taking the bits as they are swapped to 0 means any write after this point shows up in a later
  // call.
  const uint32_t changed = mDirty.exchange(0, std::memory_order_acq_rel);
  if (changed != 0 && !mBand.active) {
    size_t total = 0;
    for (int32_t face = 0; face < mFaces; ++face) {
      if ((changed & (1u << face)) == 0) continue;
      for (uint32_t level = 0; level < (autoMipmaps ? 1 : mLevelCount); ++level) {
        total += Level(face, level)->bytes.size();
      }
    }
    mBand.active = true;
    mBand.faces = changed;
    // Counts only the bytes still to send; a single-face 256x256 texture of 4 bytes per pixel with
    // a full chain totals 349524 bytes. Under a 65536 budget that goes into a texture of its own,
    // and a new texture needs every face because it replaces the whole drawn one.
    if (budget == 0 || total <= budget) {
      // Done in this call: straight into the drawn texture.
      if (!MakeName()) {
        mBand.active = false;
        // Restoring the dirty bits lets a later call try again.
        mDirty.fetch_or(changed, std::memory_order_acq_rel);
        return 0;
      }
      mBand.target = mName;
    } else {
      // Over several calls: into a texture of its own with every face.
      mBand.target = MakeTexture();
      mBand.faces = (1u << mFaces) - 1u;
      if (mBand.target == 0) {
        mBand.active = false;
        mDirty.fetch_or(changed, std::memory_order_acq_rel);
        return 0;
      }
    }
    mBand.face = -1;
  } else if (changed != 0) {
    // Written again while under way: start over.
    mBand.faces |= changed;
    // face -1 makes the cursor below restart at the first marked face.
    mBand.face = -1;
  }
  if (!mBand.active) return 0;
  if (mBand.face < 0) {
    mBand.face = 0;
    while ((mBand.faces & (1u << mBand.face)) == 0) ++mBand.face;
    mBand.level = 0;
    mBand.row = 0;
  }

  glActiveTexture(kUploadUnit);
  glBindTexture(mTarget, mBand.target);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint32_t levels = autoMipmaps ? 1 : mLevelCount;
  size_t sent = 0;
  while (mBand.face < mFaces && (budget == 0 || sent < budget)) {
    const TLevel& entry = *Level(mBand.face, mBand.level);
    const uint32_t rowsLeft = entry.height - mBand.row;
    uint32_t rows = rowsLeft;
    if (budget != 0) {
      // Sends as many whole rows as the remaining budget covers, but at least one. With pitch 1024
      // and 65536 left that is 64 rows; with 500 left it is still 1, so sent may overshoot the
      // budget by up to a row.
      rows = uint32_t(std::min<size_t>(rowsLeft, std::max<size_t>((budget - sent) / entry.pitch, 1)));
    }
    // GL_UNPACK_ROW_LENGTH is in pixels; it is reset to 0 afterwards so other uploads are
    // unaffected.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, entry.pitch / mFormat.bytesPerPixel);
    glTexSubImage2D(FaceTarget(mTarget, mBand.face), GLint(mBand.level), 0, GLint(mBand.row),
                    GLsizei(entry.width), GLsizei(rows), mFormat.pixelFormat, mFormat.pixelType,
                    entry.bytes.data() + size_t(mBand.row) * size_t(entry.pitch));
    sent += size_t(rows) * size_t(entry.pitch);
    mBand.row += rows;
    // The cursor moves row by row, then to the next level, then to the next face whose bit is set.
    if (mBand.row < entry.height) continue;
    mBand.row = 0;
    if (++mBand.level < levels) continue;
    mBand.level = 0;
    do {
      ++mBand.face;
    } while (mBand.face < mFaces && (mBand.faces & (1u << mBand.face)) == 0);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (mBand.face >= mFaces) {
    if (autoMipmaps) glGenerateMipmap(mTarget);
    mBand.active = false;
    // Only a finished band swaps its texture in; the previously drawn texture goes to deferred
    // deletion.
    if (mBand.target != mName) {
      const GLuint old = mName;
      mName = mBand.target;
      mDeferred->Delete(TGlObjectKind::kTexture, old);
    }
  }
  glBindTexture(mTarget, 0);
  *pending = mBand.active;
  return sent;
}

// ---- Textures -----------------------------------------------------------------

void TGlTexture::PreLoad() {
  GLuint name = 0;
  // Uploads only on the owner thread; elsewhere PreLoad does nothing.
  if (mDeferred->IsOwnerThread()) mStorage.Upload(&name);
}

uint32_t TGlTexture::GetSurfaceLevel(uint32_t level, TDeviceSurfaceHandle* surface) {
  if (level >= mStorage.GetLevelCount()) {
    *surface = nullptr;
    return kDeviceInvalidCall;
  }
  *surface = std::make_shared<TGlTextureSurface>(shared_from_this(), level);
  return kDeviceOk;
}

uint32_t TGlTexture::UnlockRect(uint32_t level) {
  bool wrote = false;
  const uint32_t result = mStorage.UnlockRect(0, level, &wrote);
  // Queues a weak reference to this texture for a budgeted upload.
  if (wrote) mDeferred->QueueUpload(weak_from_this());
  return result;
}

void TGlCubeTexture::PreLoad() {
  GLuint name = 0;
  if (mDeferred->IsOwnerThread()) mStorage.Upload(&name);
}

uint32_t TGlCubeTexture::UnlockRect(TDeviceCubeFace face, uint32_t level) {
  bool wrote = false;
  // DeviceValue gives the face index, which FaceTarget adds to the POSITIVE_X target.
  const uint32_t result = mStorage.UnlockRect(int32_t(DeviceValue(face)), level, &wrote);
  if (wrote) mDeferred->QueueUpload(weak_from_this());
  return result;
}

TGlTextureStorage* GetGlStorage(TDeviceBaseTexture* texture) {
  // Only the two concrete texture types have storage; any other base texture yields null.
  if (auto* plain = dynamic_cast<TGlTexture*>(texture)) return &plain->GetStorage();
  if (auto* cube = dynamic_cast<TGlCubeTexture*>(texture)) return &cube->GetStorage();
  return nullptr;
}

// ---- Surfaces ---------------------------------------------------------------------

TGlMemorySurface::TGlMemorySurface(const TDeviceSurfaceDesc& desc)
    : mDesc(desc),
      mPitch(int32_t(desc.width) * std::max(DeviceFormatBytes(desc.format), 1)),
      mBytes(size_t(mPitch) * desc.height, 0) {}

// Flags are ignored; one lock at a time.
uint32_t TGlMemorySurface::LockRect(TDeviceLockedRect* locked, const TRect* rect, uint32_t) {
  if (mLocked) return kDeviceInvalidCall;
  size_t offset = 0;
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->right > int32_t(mDesc.width) ||
        rect->bottom > int32_t(mDesc.height)) {
      return kDeviceInvalidCall;
    }
    offset = size_t(rect->top) * size_t(mPitch) +
             size_t(rect->left) * size_t(std::max(DeviceFormatBytes(mDesc.format), 1));
  }
  mLocked = true;
  locked->pitch = mPitch;
  locked->bits = mBytes.data() + offset;
  return kDeviceOk;
}

uint32_t TGlMemorySurface::UnlockRect() {
  if (!mLocked) return kDeviceInvalidCall;
  mLocked = false;
  return kDeviceOk;
}

uint32_t TGlTextureSurface::LockRect(TDeviceLockedRect* locked, const TRect* rect,
                                     uint32_t flags) {
  // Locks level mLevel of face 0 of the texture.
  return mTexture->LockRect(mLevel, locked, rect, flags);
}

bool TGlTextureSurface::GetAttachment(TGlAttachment* attachment) {
  TGlTextureStorage& storage = mTexture->GetStorage();
  // Only render-target textures that already have a name can be attached.
  if (!storage.IsRenderTarget() || storage.GetName() == 0) return false;
  TDeviceSurfaceDesc desc;
  storage.GetLevelDesc(mLevel, &desc);
  attachment->kind = TGlObjectKind::kTexture;
  attachment->name = storage.GetName();
  attachment->target = GL_TEXTURE_2D;
  attachment->level = GLint(mLevel);
  attachment->width = int32_t(desc.width);
  attachment->height = int32_t(desc.height);
  attachment->samples = 0;
  attachment->depth = false;
  attachment->stencil = false;
  return true;
}

TGlRenderbufferSurface::TGlRenderbufferSurface(std::shared_ptr<TGlDeferred> deferred,
                                               uint32_t width, uint32_t height,
                                               const TGlFormat& format, int32_t samples,
                                               uint32_t usage)
    : mDeferred(std::move(deferred)), mFormat(&format) {
  mDesc.format = format.format;
  mDesc.type = TDeviceResourceType::kSurface;
  mDesc.usage = usage;
  mDesc.pool = TDevicePool::kDefault;
  mDesc.multisampleType = uint32_t(samples);
  mDesc.width = width;
  mDesc.height = height;
  // Drains earlier errors so the check after allocation sees only these calls.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenRenderbuffers(1, &mName);
  glBindRenderbuffer(GL_RENDERBUFFER, mName);
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format.internalFormat,
                                     GLsizei(width), GLsizei(height));
    GLint real = 0;
    // The driver may pick a different sample count, so the real count is stored in the desc.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &real);
    mDesc.multisampleType = uint32_t(real);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, format.internalFormat, GLsizei(width),
                          GLsizei(height));
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // On failure the name becomes 0, so Exists is false and GetAttachment refuses.
  if (glGetError() != GL_NO_ERROR) {
    glDeleteRenderbuffers(1, &mName);
    mName = 0;
  }
}

TGlRenderbufferSurface::~TGlRenderbufferSurface() {
  mDeferred->Delete(TGlObjectKind::kRenderbuffer, mName);
}

bool TGlRenderbufferSurface::GetAttachment(TGlAttachment* attachment) {
  if (mName == 0) return false;
  attachment->kind = TGlObjectKind::kRenderbuffer;
  attachment->name = mName;
  attachment->target = GL_RENDERBUFFER;
  attachment->level = 0;
  attachment->width = int32_t(mDesc.width);
  attachment->height = int32_t(mDesc.height);
  attachment->samples = int32_t(mDesc.multisampleType);
  attachment->depth = mFormat->depth;
  attachment->stencil = mFormat->stencil;
  return true;
}

// The window back buffer always reports X8R8G8B8 as a render target.
TGlBackBufferSurface::TGlBackBufferSurface(uint32_t width, uint32_t height) {
  mDesc.format = TDeviceFormat::kX8R8G8B8;
  mDesc.type = TDeviceResourceType::kSurface;
  mDesc.usage = kDeviceUsageRenderTarget;
  mDesc.pool = TDevicePool::kDefault;
  mDesc.multisampleType = 0;
  mDesc.width = width;
  mDesc.height = height;
}

uint32_t TGlBackBufferSurface::GetDesc(TDeviceSurfaceDesc* desc) {
  // While an offscreen renderbuffer is set, both GetDesc and GetAttachment forward to it.
  if (mOffscreen) return mOffscreen->GetDesc(desc);
  *desc = mDesc;
  return kDeviceOk;
}

bool TGlBackBufferSurface::GetAttachment(TGlAttachment* attachment) {
  if (mOffscreen) return mOffscreen->GetAttachment(attachment);
  *attachment = TGlAttachment();
  // The window attachment carries no name; kind kWindow stands for the window's framebuffer.
  attachment->kind = TGlObjectKind::kWindow;
  attachment->target = 0;
  attachment->width = int32_t(mDesc.width);
  attachment->height = int32_t(mDesc.height);
  return true;
}

}  // namespace TL50
