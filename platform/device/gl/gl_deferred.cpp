/*
 * Implements TGlDeferred's two queues behind one mutex. Delete runs the device's deleter at once
 * on the owner thread while a deleter is set, and otherwise parks the name. The Take methods swap
 * a whole queue out, so the owner works through it without the lock while other threads go on
 * queuing.
 */
#include "platform/device/gl/gl_deferred.h"

namespace TL50 {

void TGlDeferred::Delete(TGlObjectKind kind, GLuint name) {
  // Name 0 is never a live OpenGL object, so there is nothing to delete.
  if (name == 0) return;
  std::lock_guard<std::mutex> hold(mLock);
  if (mDeleter != nullptr && IsOwnerThread()) {
    mDeleter(mDevice, kind, name);
    return;
  }
  mDead.push_back({kind, name});
}

void TGlDeferred::QueueUpload(const std::weak_ptr<TGlUploadable>& object) {
  std::lock_guard<std::mutex> hold(mLock);
  mUploads.push_back(object);
}

void TGlDeferred::SetDeleter(TDeleter deleter, void* device) {
  std::lock_guard<std::mutex> hold(mLock);
  mDeleter = deleter;
  mDevice = device;
  if (deleter == nullptr) mDead.clear();  // the context goes with the device
}

std::vector<TGlDeadObject> TGlDeferred::TakeDeadObjects() {
  std::lock_guard<std::mutex> hold(mLock);
  std::vector<TGlDeadObject> dead;
  dead.swap(mDead);
  return dead;
}

std::vector<std::weak_ptr<TGlUploadable>> TGlDeferred::TakeUploads() {
  std::lock_guard<std::mutex> hold(mLock);
  std::vector<std::weak_ptr<TGlUploadable>> uploads;
  uploads.swap(mUploads);
  return uploads;
}

}  // namespace TL50
