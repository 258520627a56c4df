// Where the device streams the vertices and indices of each draw.
//
// Draws up to the small size go to one small buffer, filled front to back;
// when it is full it gets fresh storage (the draws already issued keep the
// old), and filling starts again at its front. A software rasteriser makes
// every draw from a buffer it has drawn from in an earlier frame slow, in
// proportion to the buffer's size, unless the buffer was given fresh
// storage since; fresh storage for a small buffer is cheap.
//
// Larger draws (long sprite batches) go to a ring of a few large buffers,
// made at the size of the largest such draw, because fresh storage for
// megabytes costs page faults and clearing every time. When the current
// buffer is full the next buffer of the ring is taken. A buffer left during
// a frame gets its fence at the frame's end (a fence flushes the driver's
// work, which a software rasteriser would otherwise do in pieces in the
// middle of a frame); taken again, the ring waits for that fence (long
// passed by then: a whole ring of draws lies in between), and a buffer taken
// again within the frame it was left gets fresh storage instead.
//
// Threads: the thread that owns the device's context.
#pragma once

#include <cstddef>

#include "platform/device/gl/gl_headers.h"

namespace TL50 {

class TGlStreamBuffer {
 public:
  static constexpr int kRingSize = 3;

  // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; smallBytes: the
  // size of the small buffer, the largest draw it takes.
  TGlStreamBuffer(GLenum target, size_t smallBytes);
  ~TGlStreamBuffer();
  TGlStreamBuffer(const TGlStreamBuffer&) = delete;
  TGlStreamBuffer& operator=(const TGlStreamBuffer&) = delete;

  // Copies the bytes to the next offset that is a multiple of align, with
  // the buffer holding them bound to the target, and returns that offset.
  // *switched tells whether another buffer was bound (vertex attribute
  // pointers name a buffer, so they must be given again).
  size_t Write(const void* data, size_t bytes, size_t align, bool* switched);

  // The frame's draws are all issued: fences for the large buffers left
  // during it.
  void EndFrame();

  GLuint GetBoundBuffer() const { return mBound; }
  size_t GetSmallBufferBytes() const { return mSmallBytes; }
  // The size of each buffer of the large ring; 0 until a large draw came.
  size_t GetLargeBufferBytes() const { return mLargeBytes; }

 private:
  size_t WriteSmall(const void* data, size_t bytes, size_t align, bool* switched);
  size_t WriteLarge(const void* data, size_t bytes, size_t align, bool* switched);
  void Bind(GLuint buffer, bool* switched);
  void CopyInto(size_t position, const void* data, size_t bytes);
  void MakeRing(size_t bytes);
  void DeleteRing();
  void TakeNextBuffer();

  GLenum mTarget;
  GLuint mBound = 0;

  GLuint mSmall = 0;
  size_t mSmallBytes;
  size_t mSmallPosition = 0;

  size_t mLargeBytes = 0;
  GLuint mLarge[kRingSize] = {};
  GLsync mFences[kRingSize] = {};
  bool mLeftUnfenced[kRingSize] = {};
  int mCurrent = 0;
  size_t mLargePosition = 0;
};

}  // namespace TL50
