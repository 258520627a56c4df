// The limit for the quad benchmark: plain OpenGL 3.3 drawing the scene of
// quad_scene.h in one streamed draw a frame (four vertices a quad written
// into a mapped stream buffer, a fixed index buffer, one glDrawElements), with
// one small shader program that, like the engine's default 2D state, leaves
// out the fully transparent pixels instead of blending them.
#include <SDL2/SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/quads/quad_scene.h"
#include "bench/quads/quad_window.h"

using namespace TrellisBench;

namespace {

struct TVertex {
  float x, y;
  float u, v;
  uint32_t color;
};

const char kVertexShader[] =
    "#version 330 core\n"
    "in vec2 position; in vec2 texcoord; in vec4 color;\n"
    "uniform vec2 scale;\n"
    "out vec2 uv; out vec4 tint;\n"
    "void main() {\n"
    "  gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);\n"
    "  uv = texcoord; tint = color;\n"
    "}\n";
const char kPixelShader[] =
    "#version 330 core\n"
    "in vec2 uv; in vec4 tint; uniform sampler2D image; out vec4 fragColor;\n"
    "void main() {\n"
    "  fragColor = texture(image, uv) * tint;\n"
    "  if (fragColor.a < 0.5 / 255.0) discard;\n"
    "}\n";

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

}  // namespace

int main() {
  TQuadWindow window;
  if (!window.Open("raw quads")) return 1;

  GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kPixelShader));
  glBindAttribLocation(program, 0, "position");
  glBindAttribLocation(program, 1, "texcoord");
  glBindAttribLocation(program, 2, "color");
  glLinkProgram(program);
  glUseProgram(program);
  glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / kWindowWidth, -2.0f / kWindowHeight);
  glUniform1i(glGetUniformLocation(program, "image"), 0);

  const std::vector<uint32_t> pixels = QuadTexture();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_BGRA,
               GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

  GLuint vertexArray = 0;
  GLuint buffer = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const size_t bytes = sizeof(TVertex) * 4 * kQuadCount;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
  // Two triangles a quad, the same every frame.
  std::vector<uint16_t> indices;
  indices.reserve(6 * kQuadCount);
  for (int i = 0; i < kQuadCount; ++i) {
    const uint16_t base = uint16_t(4 * i);
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    for (uint16_t k : order) indices.push_back(uint16_t(base + k));
  }
  GLuint indexBuffer = 0;
  glGenBuffers(1, &indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex),
                        reinterpret_cast<void*>(offsetof(TVertex, u)));
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TVertex),
                        reinterpret_cast<void*>(offsetof(TVertex, color)));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, kWindowWidth, kWindowHeight);
  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);

  const double emptyMs = TimeFrames([&](int) {
    glClear(GL_COLOR_BUFFER_BIT);
    window.Swap();
  });
  const double quadsMs = TimeFrames([&](int frame) {
    glClear(GL_COLOR_BUFFER_BIT);
    // Orphan the buffer and write the frame's vertices into it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
    auto* out = static_cast<TVertex*>(
        glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes),
                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    for (int i = 0; i < kQuadCount; ++i) {
      float x = 0.0f;
      float y = 0.0f;
      QuadPosition(i, frame, &x, &y);
      const float r = x + kQuadSize;
      const float b = y + kQuadSize;
      *out++ = {x, y, 0, 0, 0xFFFFFFFFu};
      *out++ = {r, y, 1, 0, 0xFFFFFFFFu};
      *out++ = {r, b, 1, 1, 0xFFFFFFFFu};
      *out++ = {x, b, 0, 1, 0xFFFFFFFFu};
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glDrawElements(GL_TRIANGLES, 6 * kQuadCount, GL_UNSIGNED_SHORT, nullptr);
    window.Swap();
  });
  Report("raw-gl", emptyMs, quadsMs);

  return 0;
}
