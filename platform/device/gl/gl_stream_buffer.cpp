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

size_t AlignUp(size_t position, size_t align) { return (position + align - 1) / align * align; }

}  // namespace

TGlStreamBuffer::TGlStreamBuffer(GLenum target, size_t smallBytes) : mTarget(target), mSmallBytes(smallBytes) {}

TGlStreamBuffer::~TGlStreamBuffer() {
  // Draws already issued keep their storage until they are done.
  if (mSmall != 0) glDeleteBuffers(1, &mSmall);
  DeleteRing();
}

size_t TGlStreamBuffer::Write(const void* data, size_t bytes, size_t align, bool* switched) {
  *switched = false;
  return bytes <= mSmallBytes ? WriteSmall(data, bytes, align, switched) : WriteLarge(data, bytes, align, switched);
}

void TGlStreamBuffer::Bind(GLuint buffer, bool* switched) {
  if (buffer == mBound) return;
  glBindBuffer(mTarget, buffer);
  mBound = buffer;
  *switched = true;
}

void TGlStreamBuffer::CopyInto(size_t position, const void* data, size_t bytes) {
  // Unsynchronised: this range of the buffer was not read by any draw since
  // the buffer got its storage.
  void* target = glMapBufferRange(mTarget, GLintptr(position), GLsizeiptr(bytes),
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (target != nullptr) {
    std::memcpy(target, data, bytes);
    glUnmapBuffer(mTarget);
  }
}

size_t TGlStreamBuffer::WriteSmall(const void* data, size_t bytes, size_t align, bool* switched) {
  const bool made = mSmall == 0;
  if (made) glGenBuffers(1, &mSmall);
  Bind(mSmall, switched);
  size_t position = AlignUp(mSmallPosition, align);
  if (made || position + bytes > mSmallBytes) {
    // Fresh storage; the draws already issued keep the old.
    glBufferData(mTarget, GLsizeiptr(mSmallBytes), nullptr, GL_STREAM_DRAW);
    position = 0;
  }
  CopyInto(position, data, bytes);
  mSmallPosition = position + bytes;
  return position;
}

size_t TGlStreamBuffer::WriteLarge(const void* data, size_t bytes, size_t align, bool* switched) {
  size_t position = AlignUp(mLargePosition, align);
  if (mLarge[0] == 0 || bytes > mLargeBytes) {
    // The ring grows to the largest draw so far. Its buffers may reuse the
    // names of the ones deleted: switched all the same.
    MakeRing(std::max(mLargeBytes, bytes));
    position = 0;
    *switched = true;
  } else if (position + bytes > mLargeBytes) {
    TakeNextBuffer();
    position = 0;
    *switched = true;
  } else {
    Bind(mLarge[mCurrent], switched);
  }
  CopyInto(position, data, bytes);
  mLargePosition = position + bytes;
  return position;
}

void TGlStreamBuffer::MakeRing(size_t bytes) {
  DeleteRing();
  mLargeBytes = bytes;
  glGenBuffers(kRingSize, mLarge);
  for (GLuint buffer : mLarge) {
    glBindBuffer(mTarget, buffer);
    glBufferData(mTarget, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
  }
  mCurrent = 0;
  mLargePosition = 0;
  glBindBuffer(mTarget, mLarge[0]);
  mBound = mLarge[0];
}

void TGlStreamBuffer::DeleteRing() {
  for (GLsync& fence : mFences) {
    if (fence != nullptr) glDeleteSync(fence);
    fence = nullptr;
  }
  std::fill(std::begin(mLeftUnfenced), std::end(mLeftUnfenced), false);
  if (mLarge[0] != 0) {
    if (std::find(std::begin(mLarge), std::end(mLarge), mBound) != std::end(mLarge)) mBound = 0;
    glDeleteBuffers(kRingSize, mLarge);
  }
  std::fill(std::begin(mLarge), std::end(mLarge), 0u);
}

void TGlStreamBuffer::TakeNextBuffer() {
  mLeftUnfenced[mCurrent] = true;
  mCurrent = (mCurrent + 1) % kRingSize;
  mLargePosition = 0;
  glBindBuffer(mTarget, mLarge[mCurrent]);
  mBound = mLarge[mCurrent];
  if (mLeftUnfenced[mCurrent]) {
    // Left earlier in this frame: its draws may not have run yet.
    mLeftUnfenced[mCurrent] = false;
    glBufferData(mTarget, GLsizeiptr(mLargeBytes), nullptr, GL_STREAM_DRAW);
    return;
  }
  GLsync& fence = mFences[mCurrent];
  if (fence == nullptr) return;
  const GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNanoseconds);
  glDeleteSync(fence);
  fence = nullptr;
  if (waited == GL_TIMEOUT_EXPIRED || waited == GL_WAIT_FAILED) {
    WriteLogLine("TGlStreamBuffer: the draws of a stream buffer did not finish; it gets fresh storage");
    glBufferData(mTarget, GLsizeiptr(mLargeBytes), nullptr, GL_STREAM_DRAW);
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

}  // namespace TL50
