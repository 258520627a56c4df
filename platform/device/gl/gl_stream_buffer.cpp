#include "platform/device/gl/gl_stream_buffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

// How long the ring waits for a buffer's draws before it gives the buffer
// fresh storage instead.
constexpr GLuint64 kFenceWaitNanoseconds = 1000000000ull;

}  // namespace

TGlStreamBuffer::TGlStreamBuffer(GLenum target, size_t bytes) : mTarget(target), mBytes(bytes) {}

TGlStreamBuffer::~TGlStreamBuffer() { DeleteRing(); }

void TGlStreamBuffer::MakeRing(size_t bytes) {
  DeleteRing();
  mBytes = bytes;
  glGenBuffers(kRingSize, mBuffers);
  for (GLuint buffer : mBuffers) {
    glBindBuffer(mTarget, buffer);
    glBufferData(mTarget, GLsizeiptr(mBytes), nullptr, GL_STREAM_DRAW);
  }
  mCurrent = 0;
  mPosition = 0;
  glBindBuffer(mTarget, mBuffers[mCurrent]);
}

void TGlStreamBuffer::DeleteRing() {
  for (GLsync& fence : mFences) {
    if (fence != nullptr) glDeleteSync(fence);
    fence = nullptr;
  }
  std::fill(std::begin(mLeftUnfenced), std::end(mLeftUnfenced), false);
  // Draws already issued keep their storage until they are done.
  if (mBuffers[0] != 0) glDeleteBuffers(kRingSize, mBuffers);
  std::fill(std::begin(mBuffers), std::end(mBuffers), 0u);
}

void TGlStreamBuffer::TakeNextBuffer() {
  mLeftUnfenced[mCurrent] = true;
  mCurrent = (mCurrent + 1) % kRingSize;
  mPosition = 0;
  glBindBuffer(mTarget, mBuffers[mCurrent]);
  if (mLeftUnfenced[mCurrent]) {
    // Left earlier in this frame: its draws may not have run yet.
    mLeftUnfenced[mCurrent] = false;
    glBufferData(mTarget, GLsizeiptr(mBytes), nullptr, GL_STREAM_DRAW);
    return;
  }
  GLsync& fence = mFences[mCurrent];
  if (fence == nullptr) return;
  const GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNanoseconds);
  glDeleteSync(fence);
  fence = nullptr;
  if (waited == GL_TIMEOUT_EXPIRED || waited == GL_WAIT_FAILED) {
    WriteLogLine("TGlStreamBuffer: the draws of a stream buffer did not finish; it gets fresh storage");
    glBufferData(mTarget, GLsizeiptr(mBytes), nullptr, GL_STREAM_DRAW);
  }
}

void TGlStreamBuffer::EndFrame() {
  for (int i = 0; i < kRingSize; ++i) {
    if (!mLeftUnfenced[i]) continue;
    mLeftUnfenced[i] = false;
    if (mFences[i] != nullptr) glDeleteSync(mFences[i]);
    mFences[i] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }
}

size_t TGlStreamBuffer::Write(const void* data, size_t bytes, size_t align, bool* switched) {
  *switched = false;
  if (mBuffers[0] == 0 || bytes > mBytes) {
    MakeRing(std::max(mBytes, bytes));
    *switched = true;
  }
  size_t position = (mPosition + align - 1) / align * align;
  if (position + bytes > mBytes) {
    TakeNextBuffer();
    *switched = true;
    position = 0;
  }
  // Unsynchronised: this range of the buffer was not read by any draw since
  // the buffer was last taken.
  void* target = glMapBufferRange(mTarget, GLintptr(position), GLsizeiptr(bytes),
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (target != nullptr) {
    std::memcpy(target, data, bytes);
    glUnmapBuffer(mTarget);
  }
  mPosition = position + bytes;
  return position;
}

}  // namespace TL50
