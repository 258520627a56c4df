// Where the device streams the vertices and indices of each draw: a ring of
// a few OpenGL buffers of one size, filled front to back. When the current
// buffer is full the next buffer of the ring is taken. A buffer left during
// a frame gets its fence at the frame's end (a fence flushes the driver's
// work, which a software rasteriser would otherwise do in pieces in the
// middle of a frame); taken again, the ring waits for that fence (long
// passed by then: a whole ring of draws lies in between), and a buffer
// taken again within the frame it was left gets fresh storage instead. The
// storage is made once and kept, so streaming allocates nothing frame by
// frame: giving a driver fresh storage for a full buffer (orphaning) costs
// page faults and clearing of megabytes on a software rasteriser, a
// hitch every few frames. A draw larger than a buffer makes the ring anew
// at that size.
//
// Threads: the thread that owns the device's context.
#pragma once

#include <cstddef>

#include "platform/device/gl/gl_headers.h"

namespace TL50 {

class TGlStreamBuffer {
 public:
  static constexpr int kRingSize = 3;

  // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; bytes: the size of
  // each buffer until a larger draw comes.
  TGlStreamBuffer(GLenum target, size_t bytes);
  ~TGlStreamBuffer();
  TGlStreamBuffer(const TGlStreamBuffer&) = delete;
  TGlStreamBuffer& operator=(const TGlStreamBuffer&) = delete;

  // Copies the bytes to the next offset that is a multiple of align, with
  // the buffer holding them bound to the target, and returns that offset.
  // *switched tells whether another buffer was bound (vertex attribute
  // pointers name a buffer, so they must be given again).
  size_t Write(const void* data, size_t bytes, size_t align, bool* switched);

  // The frame's draws are all issued: fences for the buffers left during it.
  void EndFrame();

  GLuint GetBoundBuffer() const { return mBuffers[mCurrent]; }
  size_t GetBufferBytes() const { return mBytes; }

 private:
  void MakeRing(size_t bytes);
  void DeleteRing();
  void TakeNextBuffer();

  GLenum mTarget;
  size_t mBytes;
  GLuint mBuffers[kRingSize] = {};
  GLsync mFences[kRingSize] = {};
  bool mLeftUnfenced[kRingSize] = {};
  int mCurrent = 0;
  size_t mPosition = 0;
};

}  // namespace TL50
