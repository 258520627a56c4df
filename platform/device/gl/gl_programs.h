// Shader programs of the OpenGL device: the shaders a caller creates (GLSL
// text, see device.h), the one fixed-function program of the device's own
// that draws whenever no shaders are set (transform, lighting, the stage-0
// combiners, flat or smooth shading, alpha test), and the cache that compiles
// and links each pair of sources once. The fixed-function program is
// specialised by the pipeline choices in force (a few constants ahead of its
// one source), so a pixel runs only the arithmetic its draw needs; each
// variant is built once.
//
// Every program is wrapped the same way: the vertex stage moves its result
// by half a pixel (pixel centres on whole numbers) and the pixel stage runs
// the alpha test on its result. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/device/device.h"
#include "platform/device/gl/gl_headers.h"

namespace TL50 {

// Attribute locations every program shares.
constexpr GLuint kGlPositionAttribute = 0;
constexpr GLuint kGlNormalAttribute = 1;
constexpr GLuint kGlColorAttribute = 2;
constexpr GLuint kGlTexCoordAttribute = 3;

// Registers of caller shaders.
constexpr uint32_t kGlVertexRegisters = 32;
constexpr uint32_t kGlPixelRegisters = 16;
// Texture stages (and sampler units) a program may read.
constexpr uint32_t kGlStages = 8;

// A created shader: its stage and an id shared by every shader of the same
// source.
class TGlShader : public TDeviceShader {
 public:
  TGlShader(bool vertex, uint32_t sourceId) : mVertex(vertex), mSourceId(sourceId) {}
  bool IsVertex() const { return mVertex; }
  uint32_t GetSourceId() const { return mSourceId; }

 private:
  bool mVertex;
  uint32_t mSourceId;
};

// Uniform locations of a linked program (-1 when the program has none).
struct TGlProgram {
  GLuint name = 0;
  GLint halfPixel = -1;
  GLint alphaFunc = -1;
  GLint alphaRef = -1;
  GLint vertexRegisters = -1;
  GLint pixelRegisters = -1;
  // The fixed-function program's own.
  GLint worldView = -1;
  GLint projection = -1;
  GLint normalMatrix = -1;
  GLint viewport = -1;
  GLint ambient = -1;
  GLint material = -1;  // vec4[4] diffuse, ambient, specular, emissive
  GLint materialPower = -1;
  GLint lightCount = -1;
  GLint lightType = -1;
  GLint lightDiffuse = -1;
  GLint lightSpecular = -1;
  GLint lightAmbient = -1;
  GLint lightPosition = -1;
  GLint lightDirection = -1;
  GLint lightAttenuation = -1;
  GLint lightSpot = -1;
  GLint factor = -1;
  // Bumped whenever a uniform group must be sent again to this program.
  uint64_t sentVersion[4] = {0, 0, 0, 0};
};

// The pipeline choices a fixed-function variant is built for.
struct TGlFixedKey {
  bool flat = false;
  bool pretransformed = false;
  bool lighting = false;
  bool hasColor = false;
  bool specular = false;
  bool texture0 = false;
  uint32_t colorOp = 0;
  uint32_t colorArg1 = 0;
  uint32_t colorArg2 = 0;
  uint32_t alphaOp = 0;
  uint32_t alphaArg1 = 0;
  uint32_t alphaArg2 = 0;
  uint32_t alphaFunc = 8;  // always: no alpha test

  bool operator<(const TGlFixedKey& o) const {
    return std::tie(flat, pretransformed, lighting, hasColor, specular, texture0, colorOp,
                    colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, alphaFunc) <
           std::tie(o.flat, o.pretransformed, o.lighting, o.hasColor, o.specular, o.texture0,
                    o.colorOp, o.colorArg1, o.colorArg2, o.alphaOp, o.alphaArg1, o.alphaArg2,
                    o.alphaFunc);
  }
};

class TGlPrograms {
 public:
  TGlPrograms();
  ~TGlPrograms();
  TGlPrograms(const TGlPrograms&) = delete;
  TGlPrograms& operator=(const TGlPrograms&) = delete;

  // The id of a source text (equal texts, equal ids).
  uint32_t SourceId(bool vertex, const void* code, uint32_t byteSize);
  // The linked program for two source ids; null when it does not compile or
  // link (logged once per pair).
  TGlProgram* GetProgram(uint32_t vertexId, uint32_t pixelId);
  // The device's fixed-function program for these choices; null when it
  // does not build.
  TGlProgram* GetFixedFunction(const TGlFixedKey& key);

  // Deletes every program and shader (the context is going).
  void Clear();

 private:
  GLuint Compile(bool vertex, const std::string& source);

  std::map<std::string, uint32_t> mIds;   // stage letter + source -> id
  std::map<uint32_t, std::string> mSources;
  std::map<uint32_t, GLuint> mShaders;    // id -> compiled shader (0: failed)
  std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<TGlProgram>> mPrograms;
  std::map<TGlFixedKey, TGlProgram*> mFixedPrograms;
  uint32_t mNextId = 1;
};

}  // namespace TL50
