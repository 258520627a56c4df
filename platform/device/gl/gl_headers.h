// The OpenGL declarations the device is written against: OpenGL 3.3 core
// with ARB_clip_control, called directly (the system's libGL exports every
// entry point; the device checks the context's version and extensions before
// it uses one).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL2/SDL_opengl.h>
