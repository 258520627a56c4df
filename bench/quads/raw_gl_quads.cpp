// The limit for the quad benchmark: plain OpenGL 3.3 drawing the scene of
// quad_scene.h (or the count and texture its arguments give) in one
// streamed draw a frame (four vertices a quad written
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

int main(int argc, char** argv) {
  const TSceneArgs args = ReadSceneArgs(argc, argv);
  // Sixteen-bit indices: at most 16,384 quads.
  const int count = args.count < 16384 ? args.count : 16384;
  TQuadWindow window;
  if (!window.Open("raw quads", kWindowWidth, kWindowHeight)) return 1;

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

  const std::vector<uint32_t> pixels = args.checker ? CheckerTexture() : QuadTexture();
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
  const size_t bytes = sizeof(TVertex) * 4 * size_t(count);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
  // Two triangles a quad, the same every frame.
  std::vector<uint16_t> indices;
  indices.reserve(6 * size_t(count));
  for (int i = 0; i < count; ++i) {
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
    for (int i = 0; i < count; ++i) {
      float x = 0.0f;
      float y = 0.0f;
      QuadPosition(i, args.checker ? 0 : frame, &x, &y);
      const float r = x + kQuadSize;
      const float b = y + kQuadSize;
      *out++ = {x, y, 0, 0, 0xFFFFFFFFu};
      *out++ = {r, y, 1, 0, 0xFFFFFFFFu};
      *out++ = {r, b, 1, 1, 0xFFFFFFFFu};
      *out++ = {x, b, 0, 1, 0xFFFFFFFFu};
    }
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glDrawElements(GL_TRIANGLES, 6 * count, GL_UNSIGNED_SHORT, nullptr);
    window.Swap();
  });
  Report("raw-gl", emptyMs, quadsMs);
  // With the checker, the limit of a pixel hit test too: one quad drawn into
  // a 4 x 4 framebuffer and one pixel read back.
  if (args.checker) {
    GLuint target = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glViewport(0, 0, 4, 4);
    glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / 4.0f, -2.0f / 4.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    uint8_t pixel[4];
    const double hitUs = TimeCalls([&] {
      glClear(GL_COLOR_BUFFER_BIT);
      // The quad moved so that the tested point lands on pixel (1, 1).
      const float x = -9.0f;
      const float y = -9.0f;
      const float r = x + kQuadSize;
      const float b = y + kQuadSize;
      const TVertex quad[4] = {{x, y, 0, 0, 0xFFFFFFFFu}, {r, y, 1, 0, 0xFFFFFFFFu},
                               {r, b, 1, 1, 0xFFFFFFFFu}, {x, b, 0, 1, 0xFFFFFFFFu}};
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
      glReadPixels(1, 1, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel);
    });
    ReportHitTest("raw-gl", hitUs);
  }

  return 0;
}
