/*
 * Compiles and links GLSL programs and caches them at three levels: source text to id, id to
 * compiled shader, and id pair to linked program. Caller shaders and fixed-function variants take
 * the same path. GetFixedFunction puts a block of defines ahead of one shared source, turns each
 * text into an id with SourceId, and asks GetProgram for the pair. Compile wraps every source by
 * renaming the caller's main and appending a new main that calls it, then applies the half-pixel
 * shift or the alpha test. Failures are cached as a 0 shader or a null program, so a bad pair is
 * built and logged once.
 */
#include "platform/device/gl/gl_programs.h"

#include <cstdio>
#include <vector>

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

// The version directive must open the text, so Compile puts it ahead of the prologue and the
// source, and with it ahead of a variant's defines block.
const char kVersion[] = "#version 330 core\n";

// Around every vertex stage: the half-pixel move of the result.
const char kVertexPrologue[] = "#define main dx_user_main\n";
// The prologue's define renames the caller's main to dx_user_main, and the epilogue undefines it
// so a new main can be declared. Scaling dxHalfPixel by w makes the shift, after the perspective
// divide, exactly dxHalfPixel in normalised device coordinates. A uniform never set is zero after
// linking, so then no shift happens.
const char kVertexEpilogue[] =
    "\n#undef main\n"
    "uniform vec2 dxHalfPixel;\n"
    "void main() {\n"
    "  dx_user_main();\n"
    "  gl_Position.xy += dxHalfPixel * gl_Position.w;\n"
    "}\n";

// Around every pixel stage: the alpha test (compare functions numbered as
// the device numbers them, the reference a byte).
const char kPixelPrologue[] = "#define main dx_user_main\n";
// Alpha is clamped and rounded to a byte, so dxAlphaRef is a 0 to 255 value. For example, alpha
// 0.5 gives floor(127.5 + 0.5) = 128. Function 8 skips the test and 1 discards every pixel. Values
// 2 to 7 are less, equal, less-equal, greater, not-equal and greater-equal, and any other value
// passes. With DX_ALPHA_FUNC defined, the function is a constant the compiler can fold; otherwise
// it is read from a uniform. The epilogue reads an output named fragColor that the wrapped stage
// must declare.
const char kPixelEpilogue[] =
    "\n#undef main\n"
    "#ifdef DX_ALPHA_FUNC\n"
    "const int dxAlphaFunc = DX_ALPHA_FUNC;\n"
    "#else\n"
    "uniform int dxAlphaFunc;\n"
    "#endif\n"
    "uniform float dxAlphaRef;\n"
    "void main() {\n"
    "  dx_user_main();\n"
    "  if (dxAlphaFunc != 8) {\n"
    "    float a = floor(clamp(fragColor.a, 0.0, 1.0) * 255.0 + 0.5);\n"
    "    bool pass = true;\n"
    "    if (dxAlphaFunc == 1) pass = false;\n"
    "    else if (dxAlphaFunc == 2) pass = a < dxAlphaRef;\n"
    "    else if (dxAlphaFunc == 3) pass = a == dxAlphaRef;\n"
    "    else if (dxAlphaFunc == 4) pass = a <= dxAlphaRef;\n"
    "    else if (dxAlphaFunc == 5) pass = a > dxAlphaRef;\n"
    "    else if (dxAlphaFunc == 6) pass = a != dxAlphaRef;\n"
    "    else if (dxAlphaFunc == 7) pass = a >= dxAlphaRef;\n"
    "    if (!pass) discard;\n"
    "  }\n"
    "}\n";

// The fixed-function vertex stage: the world-view and projection transforms
// (or pre-transformed screen positions), and the device's lighting in view
// space: emissive, global and per-light ambient, diffuse by the angle, and
// specular by the half vector towards the eye, with point and spot
// attenuation and range. The FF_ switches are compile-time constants of the
// program's variant.
const char kFixedVertex[] = R"(
in vec4 position;
in vec3 normal;
in vec4 color;
in vec2 texcoord0;

uniform mat4 ffWorldView;
uniform mat4 ffProjection;
uniform mat3 ffNormalMatrix;
uniform vec4 ffViewport;
uniform vec4 ffAmbient;
uniform vec4 ffMaterial[4];
uniform float ffMaterialPower;
uniform int ffLightCount;
uniform int ffLightType[8];
uniform vec4 ffLightDiffuse[8];
uniform vec4 ffLightSpecular[8];
uniform vec4 ffLightAmbient[8];
uniform vec3 ffLightPosition[8];
uniform vec3 ffLightDirection[8];
uniform vec4 ffLightAttenuation[8];
uniform vec3 ffLightSpot[8];

FF_INTERPOLATION out vec4 vColor;
FF_INTERPOLATION out vec4 vSpecular;
out vec2 vTexCoord;

void main() {
  vTexCoord = texcoord0;
#if FF_HAS_COLOR
  vec4 diffuse = color;
#else
  vec4 diffuse = vec4(1.0);
#endif
  vec4 specular = vec4(0.0);
#if FF_PRETRANSFORMED
  float w = position.w != 0.0 ? 1.0 / position.w : 1.0;
  vec2 ndc = vec2((position.x - ffViewport.x) / ffViewport.z * 2.0 - 1.0,
                  1.0 - (position.y - ffViewport.y) / ffViewport.w * 2.0);
  gl_Position = vec4(ndc * w, position.z * w, w);
#else
  vec4 p = ffWorldView * vec4(position.xyz, 1.0);
  gl_Position = ffProjection * p;
#if FF_LIGHTING
  vec4 materialDiffuse = FF_HAS_COLOR != 0 ? color : ffMaterial[0];
  vec3 n = normalize(ffNormalMatrix * normal);
  vec3 eye = normalize(-p.xyz);
  vec3 ambientSum = vec3(0.0);
  vec3 diffuseSum = vec3(0.0);
  vec3 specularSum = vec3(0.0);
  for (int i = 0; i < ffLightCount; ++i) {
    vec3 l;
    float attenuation = 1.0;
    if (ffLightType[i] == 3) {
      l = -ffLightDirection[i];
    } else {
      vec3 d = ffLightPosition[i] - p.xyz;
      float dist = length(d);
      if (dist > ffLightAttenuation[i].w) continue;
      l = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);
      float divisor = ffLightAttenuation[i].x + ffLightAttenuation[i].y * dist +
                      ffLightAttenuation[i].z * dist * dist;
      attenuation = divisor > 0.0 ? 1.0 / divisor : 1.0;
      if (ffLightType[i] == 2) {
        float rho = dot(-l, ffLightDirection[i]);
        if (rho <= ffLightSpot[i].y) {
          attenuation = 0.0;
        } else if (rho < ffLightSpot[i].x) {
          attenuation *= pow((rho - ffLightSpot[i].y) / (ffLightSpot[i].x - ffLightSpot[i].y),
                             ffLightSpot[i].z);
        }
      }
    }
    ambientSum += attenuation * ffLightAmbient[i].rgb;
    float nDotL = dot(n, l);
    if (nDotL > 0.0) {
      diffuseSum += attenuation * nDotL * ffLightDiffuse[i].rgb;
#if FF_SPECULAR
      vec3 h = normalize(l + eye);
      specularSum += attenuation * pow(max(dot(n, h), 0.0), ffMaterialPower) *
                     ffLightSpecular[i].rgb;
#endif
    }
  }
  vec3 lit = ffMaterial[3].rgb + ffAmbient.rgb * ffMaterial[1].rgb +
             ambientSum * ffMaterial[1].rgb + diffuseSum * materialDiffuse.rgb;
  diffuse = vec4(clamp(lit, 0.0, 1.0), materialDiffuse.a);
  specular = vec4(clamp(specularSum * ffMaterial[2].rgb, 0.0, 1.0), 0.0);
#endif
#endif
  vColor = diffuse;
  vSpecular = specular;
}
)";

// The fixed-function pixel stage: stage 0's colour and alpha operations on
// the diffuse colour, the texture and the texture factor (operations and
// arguments numbered as the device numbers them, constants of the variant),
// then the specular sum. Without a texture the diffuse colour and alpha
// pass unchanged.
const char kFixedPixel[] = R"(
FF_INTERPOLATION in vec4 vColor;
FF_INTERPOLATION in vec4 vSpecular;
in vec2 vTexCoord;

uniform sampler2D s0;
uniform vec4 ffFactor;

out vec4 fragColor;

vec4 Argument(int arg, vec4 diffuse, vec4 texel) {
  vec4 value = diffuse;
  int source = arg & 15;
  if (source == 2) value = texel;
  else if (source == 3) value = ffFactor;
  if ((arg & 32) != 0) value = value.aaaa;
  if ((arg & 16) != 0) value = vec4(1.0) - value;
  return value;
}

vec4 Combine(int op, int arg1, int arg2, vec4 diffuse, vec4 texel) {
  vec4 a = Argument(arg1, diffuse, texel);
  vec4 b = Argument(arg2, diffuse, texel);
  if (op == 2) return a;
  if (op == 3) return b;
  if (op == 4) return a * b;
  if (op == 5) return clamp(a * b * 2.0, 0.0, 1.0);
  if (op == 6) return clamp(a * b * 4.0, 0.0, 1.0);
  if (op == 7) return clamp(a + b, 0.0, 1.0);
  return diffuse;
}

void main() {
  vec4 result = vColor;
#if FF_TEXTURE0 && FF_COLOR_OP != 1
  vec4 texel = texture(s0, vTexCoord);
  result = vec4(Combine(FF_COLOR_OP, FF_COLOR_ARG1, FF_COLOR_ARG2, vColor, texel).rgb,
                Combine(FF_ALPHA_OP, FF_ALPHA_ARG1, FF_ALPHA_ARG2, vColor, texel).a);
#endif
#if FF_SPECULAR
  result.rgb += vSpecular.rgb;
#endif
  fragColor = clamp(result, 0.0, 1.0);
}
)";

// Gives -1 for a name the linked program lacks or that the compiler dropped as unused. That is why
// every TGlProgram location defaults to -1, and glUniform calls at -1 are ignored.
GLint Location(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

TGlPrograms::TGlPrograms() = default;

// Defaulted, so it deletes no GL object; only Clear releases programs and shaders.
TGlPrograms::~TGlPrograms() = default;

// The key is the stage letter followed by the raw bytes, bounded by byteSize rather than a
// terminator. Identical text used as a vertex and as a pixel stage therefore gets two ids, and a
// null code maps to the same id as empty text. Ids start at 1 and are never reused.
uint32_t TGlPrograms::SourceId(bool vertex, const void* code, uint32_t byteSize) {
  std::string key(1, vertex ? 'v' : 'p');
  if (code != nullptr) key.append(static_cast<const char*>(code), byteSize);
  auto found = mIds.find(key);
  if (found != mIds.end()) return found->second;
  const uint32_t id = mNextId++;
  mIds.emplace(key, id);
  // Stored without the stage letter; the stage used to compile it comes from the slot GetProgram
  // receives the id in.
  mSources.emplace(id, key.substr(1));
  return id;
}

// Builds one text from version, prologue, source and epilogue, then compiles it. Returns the
// shader name, or 0 after logging the compiler's message.
GLuint TGlPrograms::Compile(bool vertex, const std::string& source) {
  const std::string text = std::string(kVersion) + (vertex ? kVertexPrologue : kPixelPrologue) +
                           source + (vertex ? kVertexEpilogue : kPixelEpilogue);
  GLuint shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* pieces[1] = {text.c_str()};
  glShaderSource(shader, 1, pieces, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminator. At least one zeroed byte keeps data() valid and the
  // logged string terminated even when the driver reports no log.
  std::vector<char> log(size_t(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
  WriteLogLine(TString::Format("TGlDevice: the %s shader does not compile: %s",
                               vertex ? "vertex" : "pixel", log.data()));
  // Only the 0 result is kept by the caller, so the failed object is deleted here.
  glDeleteShader(shader);
  return 0;
}

// The first lookup can find a null entry left by an earlier failure, and that null is returned
// without a retry.
TGlProgram* TGlPrograms::GetProgram(uint32_t vertexId, uint32_t pixelId) {
  const auto key = std::make_pair(vertexId, pixelId);
  auto found = mPrograms.find(key);
  if (found != mPrograms.end()) return found->second.get();

  std::unique_ptr<TGlProgram> program;
  GLuint stages[2] = {0, 0};
  const uint32_t ids[2] = {vertexId, pixelId};
  // Slot 0 is the vertex stage and slot 1 the pixel stage. Each id's shader is compiled once and
  // shared by every pair using it. An id with no recorded source caches 0.
  for (int i = 0; i < 2; ++i) {
    auto shader = mShaders.find(ids[i]);
    if (shader == mShaders.end()) {
      auto source = mSources.find(ids[i]);
      const GLuint compiled = source != mSources.end() ? Compile(i == 0, source->second) : 0;
      shader = mShaders.emplace(ids[i], compiled).first;
    }
    stages[i] = shader->second;
  }
  // If either stage failed, nothing is linked and a null entry is cached for the pair below.
  if (stages[0] != 0 && stages[1] != 0) {
    const GLuint name = glCreateProgram();
    glAttachShader(name, stages[0]);
    glAttachShader(name, stages[1]);
    // Fixing the attribute slots before linking gives every program the same vertex layout,
    // whichever program is bound. A binding for a name the program does not declare has no effect.
    glBindAttribLocation(name, kGlPositionAttribute, "position");
    glBindAttribLocation(name, kGlNormalAttribute, "normal");
    glBindAttribLocation(name, kGlColorAttribute, "color");
    glBindAttribLocation(name, kGlTexCoordAttribute, "texcoord0");
    glBindFragDataLocation(name, 0, "fragColor");
    glLinkProgram(name);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
      program = std::make_unique<TGlProgram>();
      TGlProgram& p = *program;
      p.name = name;
      p.halfPixel = Location(name, "dxHalfPixel");
      p.alphaFunc = Location(name, "dxAlphaFunc");
      p.alphaRef = Location(name, "dxAlphaRef");
      // The register arrays of caller shaders; fixed-function programs lack them and keep -1, as
      // caller programs do for the ff locations.
      p.vertexRegisters = Location(name, "vc");
      p.pixelRegisters = Location(name, "pc");
      p.worldView = Location(name, "ffWorldView");
      p.projection = Location(name, "ffProjection");
      p.normalMatrix = Location(name, "ffNormalMatrix");
      p.viewport = Location(name, "ffViewport");
      p.ambient = Location(name, "ffAmbient");
      p.material = Location(name, "ffMaterial");
      p.materialPower = Location(name, "ffMaterialPower");
      p.lightCount = Location(name, "ffLightCount");
      p.lightType = Location(name, "ffLightType");
      p.lightDiffuse = Location(name, "ffLightDiffuse");
      p.lightSpecular = Location(name, "ffLightSpecular");
      p.lightAmbient = Location(name, "ffLightAmbient");
      p.lightPosition = Location(name, "ffLightPosition");
      p.lightDirection = Location(name, "ffLightDirection");
      p.lightAttenuation = Location(name, "ffLightAttenuation");
      p.lightSpot = Location(name, "ffLightSpot");
      p.factor = Location(name, "ffFactor");
      // Stage i samples texture unit i.
      glUseProgram(name);
      // Tries s0 to s7; a sampler the program does not use has no location and is skipped.
      for (uint32_t stage = 0; stage < kGlStages; ++stage) {
        const std::string sampler = "s" + std::to_string(stage);
        const GLint location = Location(name, sampler.c_str());
        if (location >= 0) glUniform1i(location, GLint(stage));
      }
    } else {
      GLint length = 0;
      glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
      std::vector<char> log(size_t(length > 1 ? length : 1), '\0');
      glGetProgramInfoLog(name, GLsizei(log.size()), nullptr, log.data());
      WriteLogLine(TString::Format("TGlDevice: the shaders do not link: %s", log.data()));
      // The shaders stay in mShaders, since other pairs may still link with them.
      glDeleteProgram(name);
    }
  }
  // The pointer is taken before the move empties program. A failure is stored as null, so the link
  // log appears once per pair.
  TGlProgram* result = program.get();
  mPrograms.emplace(key, std::move(program));
  return result;
}

// Variants are cached by the full key, including ones that failed and are stored as null.
TGlProgram* TGlPrograms::GetFixedFunction(const TGlFixedKey& key) {
  auto found = mFixedPrograms.find(key);
  if (found != mFixedPrograms.end()) return found->second;
  // The variant's switches as constants ahead of the shared sources.
  char defines[512];
  // The alpha function goes in as DX_ALPHA_FUNC, so the epilogue uses a constant in place of its
  // uniform. flat yields the flat qualifier; the empty string keeps default smooth interpolation
  // of vColor and vSpecular.
  std::snprintf(defines, sizeof(defines),
                "#define FF_INTERPOLATION %s\n#define FF_PRETRANSFORMED %d\n#define FF_LIGHTING %d\n"
                "#define FF_HAS_COLOR %d\n#define FF_SPECULAR %d\n#define FF_TEXTURE0 %d\n"
                "#define FF_COLOR_OP %u\n#define FF_COLOR_ARG1 %u\n#define FF_COLOR_ARG2 %u\n"
                "#define FF_ALPHA_OP %u\n#define FF_ALPHA_ARG1 %u\n#define FF_ALPHA_ARG2 %u\n"
                "#define DX_ALPHA_FUNC %u\n",
                key.flat ? "flat" : "", key.pretransformed ? 1 : 0, key.lighting ? 1 : 0,
                key.hasColor ? 1 : 0, key.specular ? 1 : 0, key.texture0 ? 1 : 0, key.colorOp,
                key.colorArg1, key.colorArg2, key.alphaOp, key.alphaArg1, key.alphaArg2,
                key.alphaFunc);
  // The same defines precede both stages, so both sides of the interface agree on
  // FF_INTERPOLATION. Because every define enters both texts, keys that differ only in a pixel
  // choice still get distinct vertex ids, and the vertex stage is compiled again for them.
  const std::string vertex = std::string(defines) + kFixedVertex;
  const std::string pixel = std::string(defines) + kFixedPixel;
  TGlProgram* program =
      GetProgram(SourceId(true, vertex.data(), uint32_t(vertex.size())),
                 SourceId(false, pixel.data(), uint32_t(pixel.size())));
  // Points into mPrograms, which owns the program.
  mFixedPrograms.emplace(key, program);
  return program;
}

// mIds, mSources and mNextId are kept, so ids handed out earlier still resolve, and their shaders
// are compiled again by the next GetProgram.
void TGlPrograms::Clear() {
  for (auto& entry : mPrograms) {
    // Null entries from failed links, and 0 shaders from failed compiles, hold no GL object and
    // are skipped.
    if (entry.second) glDeleteProgram(entry.second->name);
  }
  for (auto& entry : mShaders) {
    if (entry.second != 0) glDeleteShader(entry.second);
  }
  mPrograms.clear();
  mShaders.clear();
  // mFixedPrograms holds raw pointers into mPrograms, so it must be emptied with it.
  mFixedPrograms.clear();
}

}  // namespace TL50
