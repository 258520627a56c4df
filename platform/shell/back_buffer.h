// The device's back buffer: an offscreen colour + depth/stencil target of the
// size the game asked for, optionally multisampled, shown by stretching it
// over the whole window when a frame is presented.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/shell/shell_gl.h"

namespace TL50 {

class TBackBuffer {
 public:
  TBackBuffer() = default;
  ~TBackBuffer() = default;  // Destroy runs while the context is current
  TBackBuffer(const TBackBuffer&) = delete;
  TBackBuffer& operator=(const TBackBuffer&) = delete;

  // (Re)builds the buffer; samples 0 asks for none. False when the target
  // cannot be built; the old buffer is gone either way.
  bool Create(const TShellGl& gl, int32_t width, int32_t height, int32_t samples);
  void Destroy();

  bool Exists() const { return mFramebuffer != 0; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  // The samples per pixel the target really has (0 when not multisampled).
  int32_t GetSamples() const { return mSamples; }

  // The framebuffer object frames are drawn into.
  GLuint GetDrawFramebuffer() const { return mFramebuffer; }

  // Stretches the frame over the window's framebuffer (width x height).
  void Present(int32_t windowWidth, int32_t windowHeight);

  // The frame's pixels, rows top to bottom, each pixel the bytes blue,
  // green, red, alpha. False without a buffer.
  bool Read(std::vector<uint32_t>* pixels);

 private:
  // The single-sampled framebuffer holding the finished frame.
  GLuint Resolve();

  const TShellGl* mGl = nullptr;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mSamples = 0;
  GLuint mFramebuffer = 0;
  GLuint mColor = 0;
  GLuint mDepthStencil = 0;
  GLuint mResolveFramebuffer = 0;  // only when multisampled
  GLuint mResolveColor = 0;
};

}  // namespace TL50
