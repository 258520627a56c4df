/*
 * Fills TShellGl's function pointers by asking SDL for each OpenGL entry point by name, so an
 * OpenGL context must be current before Load runs.
 */
#include "platform/shell/shell_gl.h"

#include <SDL2/SDL_video.h>

namespace TL50 {

namespace {

// Stores what SDL returns for the name in the entry, cast to that entry's own pointer type, and
// reports whether it was found.
template <class T>
bool LookUp(T& entry, const char* name) {
  entry = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return entry != nullptr;
}

}  // namespace

bool TShellGl::Load() {
  // The &= lets every lookup run after a failure: each missing entry stays null while the rest are
  // still filled.
  bool ok = true;
  ok &= LookUp(GenFramebuffers, "glGenFramebuffers");
  ok &= LookUp(DeleteFramebuffers, "glDeleteFramebuffers");
  ok &= LookUp(BindFramebuffer, "glBindFramebuffer");
  ok &= LookUp(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  ok &= LookUp(CheckFramebufferStatus, "glCheckFramebufferStatus");
  ok &= LookUp(GenRenderbuffers, "glGenRenderbuffers");
  ok &= LookUp(DeleteRenderbuffers, "glDeleteRenderbuffers");
  ok &= LookUp(BindRenderbuffer, "glBindRenderbuffer");
  ok &= LookUp(RenderbufferStorage, "glRenderbufferStorage");
  ok &= LookUp(RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
  ok &= LookUp(GetRenderbufferParameteriv, "glGetRenderbufferParameteriv");
  ok &= LookUp(BlitFramebuffer, "glBlitFramebuffer");
  return ok;
}

}  // namespace TL50
