// Draw calls: preparing the device (state, lighting, vertex format, shading
// mode) and drawing from the caller's memory; the toon shader.
#include "core/base/debug_log.h"
#include "core/texture/null_texture.h"
#include "platform/renderer/dx_check.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "platform/texture/dx_texture_data.h"

namespace TL50 {

namespace {

// The toon shader's vertex stage: the position through the transposed
// world-view-projection product in c0-c3, the normal through the first
// three rows of the world matrix's inverse in c4-c6, normalised (set 0);
// the first light's direction twice (c7, c8; sets 1 and 2); the texture
// coordinate (set 3).
const char kToonVertexShader[] = R"(
in vec3 position;
in vec3 normal;
in vec2 texcoord0;
uniform vec4 vc[32];
out vec3 t0;
out vec4 t1;
out vec4 t2;
out vec2 t3;
void main() {
  vec4 p = vec4(position, 1.0);
  gl_Position = vec4(dot(p, vc[0]), dot(p, vc[1]), dot(p, vc[2]), dot(p, vc[3]));
  t0 = normalize(vec3(dot(normal, vc[4].xyz), dot(normal, vc[5].xyz), dot(normal, vc[6].xyz)));
  t1 = vc[7];
  t2 = vc[8];
  t3 = texcoord0;
}
)";

// The toon shader's pixel stage: the normal from the normalisation cube map
// (stage 0) lit by the two directions, the ramp (stage 2) at the two lit
// values, the base texture (stage 3); colour c3 x c2 x base x ramp, alpha
// c1.w = 1.
const char kToonPixelShader[] = R"(
in vec3 t0;
in vec4 t1;
in vec4 t2;
in vec2 t3;
uniform vec4 pc[16];
uniform samplerCube s0;
uniform sampler2D s2;
uniform sampler2D s3;
out vec4 fragColor;
void main() {
  const vec4 c0 = vec4(0.0, 0.0, 0.0, 0.75);
  const vec4 c1 = vec4(0.0, 0.0, 0.0, 1.0);
  vec3 n = texture(s0, t0).rgb * 2.0 - 1.0;
  float x = clamp(dot(t1.xyz, n), 0.0, 1.0);
  float y = clamp(dot(t2.xyz, n), 0.0, 1.0);
  vec4 ramp = texture(s2, vec2(x, y));
  vec4 base = texture(s3, t3);
  fragColor = vec4((pc[3] * pc[2] * base * ramp).rgb, c1.w);
}
)";

// The fixed-function vertex format of each kind.
uint32_t VertexFormat(int32_t kind) {
  // Colour and sprite vertices carry a position, a diffuse colour and one texture coordinate.
  // Screen vertices carry the same with a pretransformed position. Every other kind carries a
  // position, a normal and one texture coordinate, the layout SetupToonShader also declares.
  switch (kind) {
    case kColorVertexKind:
    case kSpriteVertexKind:
      return kVertexFormatXyz | kVertexFormatDiffuse | kVertexFormatTex1;
    case kScreenVertexKind:
      return kVertexFormatXyzRhw | kVertexFormatDiffuse | kVertexFormatTex1;
    default:
      return kVertexFormatXyz | kVertexFormatNormal | kVertexFormatTex1;
  }
}

}  // namespace

// Applies the desired state, chooses how the vertices are processed and returns the primitive
// count for the device call. Colour, sprite and screen kinds draw unlit with their vertex format.
// Other kinds are lit and follow the shading mode just applied: -1, 1 and 2 use the fixed-function
// format, 3 uses the toon shader, and any other value draws in wireframe. Count examples: 6
// vertices as a triangle list make 2 triangles, 5 as a strip make 3, and 7 as a line strip make 6.
uint32_t TDxRendererImpl::PrepareDraw(int32_t kind, int32_t primitiveType, uint32_t count) {
  ApplyState();
  if (kind == kColorVertexKind || kind == kSpriteVertexKind || kind == kScreenVertexKind) {
    SetRenderStateCached(TDeviceRenderState::kLighting, 0);
    SetVertexFormat(kind);
  } else {
    SetRenderStateCached(TDeviceRenderState::kLighting, 1);
    const int32_t mode = mApplied.shadingMode;
    if (mode == -1 || mode == 1 || mode == 2) {
      SetVertexFormat(kind);
    } else if (mode == 3) {
      SetupToonShader();
    } else {
      SetWireframe(true);
      // OnWireframe hears it too; FinishDraw turns both back after the draw when the mode is 4.
      OnWireframe(true);
      SetVertexFormat(kind);
    }
  }
  switch (primitiveType) {
    case kLineList: return count / 2;
    case kLineStrip: return count - 1;
    case kTriangleList: return count / 3;
    case kTriangleStrip:
    case kTriangleFan: return count - 2;
    default: return count;
  }
}

void TDxRendererImpl::FinishDraw() {
  // Undoes the wireframe that PrepareDraw set for shading mode 4, telling OnWireframe as well.
  if (mApplied.shadingMode == 4) {
    SetWireframe(false);
    OnWireframe(false);
  }
}

void TDxRendererImpl::DrawVertices(int32_t primitiveType, const TVertexArray& vertices) {
  // Skipped while the device is lost: BeginDraw sets the flag on a lost device, and only
  // kDeviceReset clears it.
  if (mDeviceLost) return;
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  const uint32_t primitives = PrepareDraw(vertices.GetKind(), primitiveType,
                                          uint32_t(vertices.GetCount()));
  const uint32_t result =
      device->DrawPrimitiveUP(TPrimitiveType(primitiveType), primitives, vertices.GetData(),
                              uint32_t(GetVertexSize(vertices.GetKind())));
  // Out of video memory is logged here instead of through DX_CHECK, so DxSucceeded's call to the
  // engine object's out-of-video-memory handler is not made for a draw.
  if (result == kDeviceOutOfVideoMemory) {
    WriteLogLine("DrawVertices out of video memory");
  } else {
    DX_CHECK(result);
  }
  // Runs after a failed draw too, so the mode 4 wireframe never outlasts the draw.
  FinishDraw();
}

void TDxRendererImpl::DrawIndexedVertices(int32_t primitiveType, const TVertexArray& vertices,
                                          const uint16_t* indices, int32_t indexCount) {
  if (mDeviceLost) return;
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  // The primitive count comes from the indices, while the vertex range handed to the device is the
  // whole array, starting at 0.
  const uint32_t primitives =
      PrepareDraw(vertices.GetKind(), primitiveType, uint32_t(indexCount));
  DX_CHECK(device->DrawIndexedPrimitiveUP(
      TPrimitiveType(primitiveType), 0, uint32_t(vertices.GetCount()), primitives, indices,
      TDeviceFormat::kIndex16, vertices.GetData(), uint32_t(GetVertexSize(vertices.GetKind()))));
  FinishDraw();
}

void TDxRendererImpl::SetVertexFormat(int32_t kind) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  // Both shaders are unbound first, so a shader left bound by SetupToonShader does not override
  // the fixed-function format.
  DX_CHECK(device->SetPixelShader(nullptr));
  DX_CHECK(device->SetVertexShader(nullptr));
  DX_CHECK(device->SetFVF(VertexFormat(kind)));
}

void TDxRendererImpl::SetWireframe(bool on) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  if (on) {
    DX_CHECK(device->SetRenderState(TDeviceRenderState::kFillMode,
                                    DeviceValue(TDeviceFillMode::kWireframe)));
  } else {
    DX_CHECK(device->SetRenderState(TDeviceRenderState::kFillMode,
                                    DeviceValue(TDeviceFillMode::kSolid)));
    // Going back to solid fill also turns antialiased lines off.
    DX_CHECK(device->SetRenderState(TDeviceRenderState::kAntialiasedLineEnable, 0));
  }
}

void TDxRendererImpl::SetShaders(const char* pixelCode, uint32_t pixelSize,
                                 const char* vertexCode, uint32_t vertexSize) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  // Made anew on every call; the device compiles each source once.
  TDeviceShaderHandle pixel;
  TDeviceShaderHandle vertex;
  // A shader that fails to compile leaves that stage with whatever was bound before.
  if (DX_CHECK(device->CreatePixelShader(pixelCode, pixelSize, &pixel))) {
    DX_CHECK(device->SetPixelShader(pixel));
  }
  if (DX_CHECK(device->CreateVertexShader(vertexCode, vertexSize, &vertex))) {
    DX_CHECK(device->SetVertexShader(vertex));
  }
  // The sampler 0 filters follow the desired texture filter for magnification, minification and
  // mips alike: 1 gives linear, and any other value gives point.
  const uint32_t filter =
      DeviceValue(mDesired.textureFilter == 1 ? TDeviceFilter::kLinear : TDeviceFilter::kPoint);
  SetSamplerStateCached(0, TDeviceSamplerState::kMagFilter, filter);
  SetSamplerStateCached(0, TDeviceSamplerState::kMinFilter, filter);
  SetSamplerStateCached(0, TDeviceSamplerState::kMipFilter, filter);
}

void TDxRendererImpl::SetupToonShader() {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  SetShaders(kToonPixelShader, uint32_t(sizeof(kToonPixelShader) - 1), kToonVertexShader,
             uint32_t(sizeof(kToonVertexShader) - 1));

  TMat4 world;
  TMat4 view;
  TMat4 projection;
  GetWorldMatrix(world);
  GetViewMatrix(view);
  GetProjectionMatrix(projection);
  // The product is transposed so that each of c0-c3 holds the coefficients of one output
  // component, which the vertex shader applies as a dot product with the position.
  const TMat4 transform = (world * view * projection).Transposed();
  DX_CHECK(device->SetVertexShaderConstantF(0, &transform[0].x, 4));
  const TMat4 inverseWorld = world.Inverse();
  // Only the first three rows of the inverse are uploaded, into c4-c6, for the normal.
  DX_CHECK(device->SetVertexShaderConstantF(4, &inverseWorld[0].x, 3));

  // The first three lights of the desired list, enabled or not.
  float direction[3][4] = {};
  TColor colour[3];
  // With fewer than three lights, the rest keep a zero direction and a default colour. Each
  // direction is negated so that it points towards the light, and the pixel stage's clamped dot
  // product is positive on lit faces.
  for (size_t i = 0; i < 3 && i < mDesired.lights.size(); ++i) {
    const TLight& light = mDesired.lights[i];
    direction[i][0] = -light.direction.x;
    direction[i][1] = -light.direction.y;
    direction[i][2] = -light.direction.z;
    direction[i][3] = 1.0f;
    colour[i] = light.diffuse;
  }
  // Both registers take the first light's direction.
  DX_CHECK(device->SetVertexShaderConstantF(7, direction[0], 1));
  DX_CHECK(device->SetVertexShaderConstantF(8, direction[0], 1));
  const TColor& diffuse = mDesired.material.diffuse;
  // The material's diffuse colour goes to c2 and the first light's diffuse colour to c3; the pixel
  // stage multiplies both into the colour.
  const float materialColour[4] = {diffuse.r, diffuse.g, diffuse.b, 0.4f};
  DX_CHECK(device->SetPixelShaderConstantF(2, materialColour, 1));
  DX_CHECK(device->SetPixelShaderConstantF(3, &colour[0].r, 1));

  // Position at byte 0, normal at 12 and texture coordinate at 24, so one vertex is eight floats
  // (32 bytes), the same layout as the lit vertex format.
  const TDeviceVertexElement elements[] = {
      {0, 0, TDeviceDeclType::kFloat3, 0, TDeviceDeclUsage::kPosition, 0},
      {0, 12, TDeviceDeclType::kFloat3, 0, TDeviceDeclUsage::kNormal, 0},
      {0, 24, TDeviceDeclType::kFloat2, 0, TDeviceDeclUsage::kTexCoord, 0},
      kDeviceDeclEnd,
  };
  TDeviceVertexDeclarationHandle declaration;
  // A failed declaration leaves the previous one in use.
  if (DX_CHECK(device->CreateVertexDeclaration(elements, &declaration))) {
    DX_CHECK(device->SetVertexDeclaration(declaration));
  }

  const uint32_t linear = DeviceValue(TDeviceFilter::kLinear);
  const uint32_t wrap = DeviceValue(TDeviceAddress::kWrap);
  // Stage 3 modulates the current colour by its texture and takes alpha from the texture, with
  // wrapped addressing and linear filtering.
  SetTextureStageStateCached(3, TDeviceStageState::kColorArg1,
                             DeviceValue(TDeviceTextureArg::kCurrent));
  SetTextureStageStateCached(3, TDeviceStageState::kColorOp,
                             DeviceValue(TDeviceTextureOp::kModulate));
  SetTextureStageStateCached(3, TDeviceStageState::kColorArg2,
                             DeviceValue(TDeviceTextureArg::kTexture));
  SetTextureStageStateCached(3, TDeviceStageState::kAlphaArg1,
                             DeviceValue(TDeviceTextureArg::kTexture));
  SetTextureStageStateCached(3, TDeviceStageState::kAlphaOp,
                             DeviceValue(TDeviceTextureOp::kSelectArg1));
  SetSamplerStateCached(3, TDeviceSamplerState::kAddressU, wrap);
  SetSamplerStateCached(3, TDeviceSamplerState::kAddressV, wrap);
  SetSamplerStateCached(3, TDeviceSamplerState::kMinFilter, linear);
  SetSamplerStateCached(3, TDeviceSamplerState::kMagFilter, linear);
  SetSamplerStateCached(3, TDeviceSamplerState::kMipFilter, linear);

  // The base texture goes on stage 3 and the ramp on stage 2 only when the desired state has them;
  // otherwise those stages keep what they held. Stage 0 always gets the cube map, which is empty
  // when it has not been built.
  if (mDesired.texture) DX_CHECK(device->SetTexture(3, GetDeviceTexture(mDesired.texture)));
  if (mDesired.rampTexture) {
    DX_CHECK(device->SetTexture(2, GetDeviceTexture(mDesired.rampTexture)));
  }
  DX_CHECK(device->SetTexture(0, mCubeMap));
  // The applied record names no texture, since stage 0 no longer holds the one it named.
  mApplied.boundTexture = GetNullTexture();
  // Stage 0 holds the cube map now: the next draw binds its texture again
  // even when it is the same one.
  mStage0HoldsCubeMap = true;
}

}  // namespace TL50
