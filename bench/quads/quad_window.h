// The window the drawing benchmarks draw into: an OpenGL 3.3 core context
// made current, no vsync, with depth and stencil buffers. Closed with SDL when it goes.
#pragma once

#include <SDL2/SDL.h>

namespace TrellisBench {

class TQuadWindow {
 public:
  // False when the window or its context cannot be made.
  bool Open(const char* title, int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The depth and stencil buffers the engine's device needs to draw
    // straight into the window, as it does in the game.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    mWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL);
    if (mWindow == nullptr) return false;
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr) return false;
    SDL_GL_SetSwapInterval(0);
    return true;
  }

  ~TQuadWindow() {
    if (mContext != nullptr) SDL_GL_DeleteContext(mContext);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
    SDL_Quit();
  }

  SDL_Window* Get() const { return mWindow; }
  void Swap() { SDL_GL_SwapWindow(mWindow); }

 private:
  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
};

}  // namespace TrellisBench
