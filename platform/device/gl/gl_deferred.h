// The OpenGL device's hand-over to the main thread: OpenGL names whose
// objects died on another thread wait here to be deleted, and textures whose
// memory copy changed wait here to be uploaded. Shared between the device and
// every object it makes, so an object may outlive the device (the work is
// then dropped with the context).
//
// Any thread may queue; only the thread that owns the context takes the
// work (TGlDevice uploads at the start of a scene and before drawing, and
// deletes at the start of a scene and after presenting).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/device/gl/gl_headers.h"

namespace TL50 {

class TGlUploadable;

// kWindow: the window's own framebuffer (never made or deleted here).
enum class TGlObjectKind : uint8_t { kTexture, kRenderbuffer, kWindow };

struct TGlDeadObject {
  TGlObjectKind kind;
  GLuint name;
};

class TGlDeferred {
 public:
  explicit TGlDeferred(std::thread::id owner) : mOwner(owner) {}

  bool IsOwnerThread() const { return std::this_thread::get_id() == mOwner; }

  // An object of this name died; deleted at once when called on the owner
  // thread with the device alive, else later.
  void Delete(TGlObjectKind kind, GLuint name);
  // Something whose memory copy changed; uploaded before it is drawn with,
  // or within the scenes' budgets.
  void QueueUpload(const std::weak_ptr<TGlUploadable>& object);

  // The device sets the deleter that runs on the owner thread (it also
  // forgets framebuffers that used the name); cleared when it goes.
  using TDeleter = void (*)(void* device, TGlObjectKind kind, GLuint name);
  void SetDeleter(TDeleter deleter, void* device);

  std::vector<TGlDeadObject> TakeDeadObjects();
  std::vector<std::weak_ptr<TGlUploadable>> TakeUploads();

 private:
  std::thread::id mOwner;
  std::mutex mLock;
  TDeleter mDeleter = nullptr;
  void* mDevice = nullptr;
  std::vector<TGlDeadObject> mDead;
  std::vector<std::weak_ptr<TGlUploadable>> mUploads;
};

// An object with a memory copy that is uploaded on the owner thread.
class TGlUploadable {
 public:
  virtual ~TGlUploadable() = default;
  // Uploads at most about budget bytes of what changed (0: all of it);
  // returns the bytes sent. *pending is true while some is left.
  virtual size_t Upload(size_t budget, bool* pending) = 0;
};

}  // namespace TL50
