// An OpenGL device for display tests: a hidden SDL window with a 3.3 core
// context and the device made on it, with a back buffer of the asked size.
// The window has the depth and stencil buffers that let the device draw
// straight into it, as it does in the game's window, unless asked for a
// window without them (the device then draws offscreen).
// The video subsystem stays up for the rest of the test process: closing it
// unloads the GL driver, whose own caches then read as leaks to the leak
// checker.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/device/gl/gl_device.h"
#include "tests/platform/golden_image.h"

namespace TL50 {

class TGlTestContext {
 public:
  // False (with the reason in *problem) when no device can be made.
  bool Open(int32_t width, int32_t height, std::string* problem, bool drawIntoWindow = true) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *problem = SDL_GetError();
      return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, drawIntoWindow ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, drawIntoWindow ? 8 : 0);
    mWindow = SDL_CreateWindow("gl test", 0, 0, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (mWindow == nullptr) {
      *problem = SDL_GetError();
      return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr || SDL_GL_MakeCurrent(mWindow, mContext) != 0) {
      *problem = SDL_GetError();
      return false;
    }
    mDevice = TGlDevice::Create(mWindow);
    if (!mDevice) {
      *problem = "the context offers no OpenGL 3.3 with ARB_clip_control";
      return false;
    }
    if (!mDevice->CreateBackBuffer(width, height, 0)) {
      *problem = "no back buffer";
      return false;
    }
    return true;
  }

  ~TGlTestContext() {
    mDevice.reset();
    if (mContext != nullptr) SDL_GL_DeleteContext(mContext);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
  }

  TGlDevice* GetDevice() { return mDevice.get(); }

  // The back buffer as a picture.
  TGoldenPicture Picture() {
    TGoldenPicture picture;
    picture.width = mDevice->GetBackBufferWidth();
    picture.height = mDevice->GetBackBufferHeight();
    mDevice->ReadBackBuffer(&picture.pixels);
    return picture;
  }

 private:
  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  std::unique_ptr<TGlDevice> mDevice;
};

}  // namespace TL50
