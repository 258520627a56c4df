/*
 * Builds and owns the offscreen framebuffer frames are drawn into: an RGBA8 colour and a packed
 * depth-stencil renderbuffer, plus a single-sampled resolve framebuffer when multisampling. Create
 * must succeed before Present or Read do anything. Both go through Resolve, which blits the
 * multisampled colour into the resolve target. Present then stretches the result onto the window's
 * default framebuffer, and Read copies it into memory and flips the rows. Whenever they do work,
 * both bind the draw framebuffer again afterwards so the next frame renders offscreen.
 */
#include "platform/shell/back_buffer.h"

#include <cstring>

namespace TL50 {

namespace {

GLuint MakeRenderbuffer(const TShellGl& gl, GLenum format, int32_t width, int32_t height,
                        int32_t samples) {
  // The renderbuffer binding is reset to 0 before returning, so the caller's binding state is not
  // left pointing at the new buffer.
  GLuint buffer = 0;
  gl.GenRenderbuffers(1, &buffer);
  gl.BindRenderbuffer(GL_RENDERBUFFER, buffer);
  if (samples > 0) {
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  } else {
    gl.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  }
  gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
  return buffer;
}

}  // namespace

bool TBackBuffer::Create(const TShellGl& gl, int32_t width, int32_t height, int32_t samples) {
  // Releasing the old objects first makes a failed Create leave Exists() false.
  Destroy();
  mGl = &gl;
  // Drains errors left by earlier GL calls so the glGetError checks below report only this build.
  while (glGetError() != GL_NO_ERROR) {
  }

  mColor = MakeRenderbuffer(gl, GL_RGBA8, width, height, samples);
  mDepthStencil = MakeRenderbuffer(gl, GL_DEPTH24_STENCIL8, width, height, samples);
  gl.GenFramebuffers(1, &mFramebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                             mDepthStencil);
  // Both conditions must hold: the calls may raise no error and still leave the framebuffer
  // incomplete.
  bool ok = glGetError() == GL_NO_ERROR &&
            gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  // realSamples stays 0 for a single-sampled buffer. When multisampled it holds what the driver
  // allocated, which GL allows to exceed the request.
  GLint realSamples = 0;
  if (ok && samples > 0) {
    gl.BindRenderbuffer(GL_RENDERBUFFER, mColor);
    gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &realSamples);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    // Colour only, no depth: the resolve blit copies just the colour buffer.
    mResolveColor = MakeRenderbuffer(gl, GL_RGBA8, width, height, 0);
    gl.GenFramebuffers(1, &mResolveFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mResolveFramebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               mResolveColor);
    ok = glGetError() == GL_NO_ERROR &&
         gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!ok) {
    // Deletes whatever was made so far, including a half-built resolve pair.
    Destroy();
    return false;
  }
  mWidth = width;
  mHeight = height;
  mSamples = realSamples;
  gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  return true;
}

void TBackBuffer::Destroy() {
  if (mGl != nullptr) {
    const TShellGl& gl = *mGl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Names still 0 are passed too, and GL ignores zero names on delete, so one call covers the
    // single-sampled case.
    GLuint framebuffers[2] = {mFramebuffer, mResolveFramebuffer};
    GLuint renderbuffers[3] = {mColor, mDepthStencil, mResolveColor};
    gl.DeleteFramebuffers(2, framebuffers);
    gl.DeleteRenderbuffers(3, renderbuffers);
  }
  // Runs even when mGl is null, so Exists() is false after any Destroy.
  mFramebuffer = mColor = mDepthStencil = mResolveFramebuffer = mResolveColor = 0;
  mWidth = mHeight = mSamples = 0;
}

GLuint TBackBuffer::Resolve() {
  // Without a resolve target the draw framebuffer is already single-sampled and is returned
  // unchanged.
  if (mResolveFramebuffer == 0) return mFramebuffer;
  const TShellGl& gl = *mGl;
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, mResolveFramebuffer);
  // Source and destination rectangles are equal because a multisampled source cannot be scaled
  // while resolving. For the same reason Present resolves first and stretches afterwards.
  gl.BlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight, GL_COLOR_BUFFER_BIT,
                     GL_NEAREST);
  return mResolveFramebuffer;
}

void TBackBuffer::Present(int32_t windowWidth, int32_t windowHeight) {
  // A zero or negative window size skips the blit entirely.
  if (!Exists() || windowWidth <= 0 || windowHeight <= 0) return;
  const TShellGl& gl = *mGl;
  const GLuint finished = Resolve();
  const bool sameSize = windowWidth == mWidth && windowHeight == mHeight;
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, finished);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl.BlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                     sameSize ? GL_NEAREST : GL_LINEAR);
  gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
}

bool TBackBuffer::Read(std::vector<uint32_t>* pixels) {
  if (!Exists()) return false;
  const TShellGl& gl = *mGl;
  // Sized to width times height words; the size_t products keep large sizes from overflowing int.
  pixels->assign(size_t(mWidth) * size_t(mHeight), 0);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, Resolve());
  // A 4-byte BGRA pixel makes every row a multiple of 4 bytes, so alignment 4 adds no padding and
  // the rows pack tightly into the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels->data());
  gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  // OpenGL rows run bottom to top.
  std::vector<uint32_t> row(size_t(mWidth), 0);
  // Swaps rows from both ends inward. With a height of 5, rows 0 and 4 swap, then 1 and 3, and row
  // 2 stays put; a height of 0 or 1 skips the loop.
  for (int32_t top = 0, bottom = mHeight - 1; top < bottom; ++top, --bottom) {
    uint32_t* a = pixels->data() + size_t(top) * size_t(mWidth);
    uint32_t* b = pixels->data() + size_t(bottom) * size_t(mWidth);
    std::memcpy(row.data(), a, row.size() * sizeof(uint32_t));
    std::memcpy(a, b, row.size() * sizeof(uint32_t));
    std::memcpy(b, row.data(), row.size() * sizeof(uint32_t));
  }
  return true;
}

}  // namespace TL50
