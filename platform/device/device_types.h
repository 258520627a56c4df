// Names and numbers of the graphics device layer: render, texture-stage and
// sampler states with their values, formats, pools, usages and flags, and the
// records the device calls pass. The numbers are those the engine's device
// code has always used, so state tables, shadow caches and logs read the same
// on every device behind this interface.
#pragma once

#include <cstdint>

#include "core/base/color.h"
#include "core/base/vec.h"

namespace TL50 {

// A state-type or value enumerator as the number the device takes.
template <class TEnum>
constexpr uint32_t DeviceValue(TEnum value) {
  return static_cast<uint32_t>(value);
}

// ---- Render states ------------------------------------------------------------

enum class TDeviceRenderState : uint32_t {
  kZEnable = 7,
  kFillMode = 8,
  kShadeMode = 9,
  kZWriteEnable = 14,
  kAlphaTestEnable = 15,
  kSrcBlend = 19,
  kDestBlend = 20,
  kCullMode = 22,
  kZFunc = 23,
  kAlphaRef = 24,
  kAlphaFunc = 25,
  kAlphaBlendEnable = 27,
  kSpecularEnable = 29,
  kTextureFactor = 60,
  kClipping = 136,
  kLighting = 137,
  kAmbient = 139,
  kScissorTestEnable = 174,
  kAntialiasedLineEnable = 176,
  kSeparateAlphaBlendEnable = 206,
  kSrcBlendAlpha = 207,
  kDestBlendAlpha = 208,
};

enum class TDeviceFillMode : uint32_t { kPoint = 1, kWireframe = 2, kSolid = 3 };
enum class TDeviceShadeMode : uint32_t { kFlat = 1, kGouraud = 2 };
enum class TDeviceCull : uint32_t { kNone = 1, kClockwise = 2, kCounterClockwise = 3 };

enum class TDeviceBlend : uint32_t {
  kZero = 1,
  kOne = 2,
  kSrcColor = 3,
  kInvSrcColor = 4,
  kSrcAlpha = 5,
  kInvSrcAlpha = 6,
};

enum class TDeviceCompare : uint32_t {
  kNever = 1,
  kLess = 2,
  kEqual = 3,
  kLessEqual = 4,
  kGreater = 5,
  kNotEqual = 6,
  kGreaterEqual = 7,
  kAlways = 8,
};

// ---- Texture-stage states -------------------------------------------------------

enum class TDeviceStageState : uint32_t {
  kColorOp = 1,
  kColorArg1 = 2,
  kColorArg2 = 3,
  kAlphaOp = 4,
  kAlphaArg1 = 5,
  kAlphaArg2 = 6,
};

enum class TDeviceTextureOp : uint32_t { kDisable = 1, kSelectArg1 = 2, kSelectArg2 = 3, kModulate = 4 };

// Texture-stage arguments.
enum class TDeviceTextureArg : uint32_t {
  kDiffuse = 0,
  kCurrent = 1,
  kTexture = 2,
  kFactor = 3,
};

// ---- Sampler states -------------------------------------------------------------

enum class TDeviceSamplerState : uint32_t {
  kAddressU = 1,
  kAddressV = 2,
  kMagFilter = 5,
  kMinFilter = 6,
  kMipFilter = 7,
};

enum class TDeviceAddress : uint32_t { kWrap = 1, kMirror = 2, kClamp = 3 };
enum class TDeviceFilter : uint32_t { kNone = 0, kPoint = 1, kLinear = 2 };

// ---- Transforms and vertex formats -----------------------------------------

enum class TDeviceTransform : uint32_t { kView = 2, kProjection = 3, kWorld = 256 };

// Fixed-function vertex format bits.
constexpr uint32_t kVertexFormatXyz = 0x002;
constexpr uint32_t kVertexFormatXyzRhw = 0x004;
constexpr uint32_t kVertexFormatNormal = 0x010;
constexpr uint32_t kVertexFormatDiffuse = 0x040;
constexpr uint32_t kVertexFormatTex1 = 0x100;

// Vertex declaration elements (for shaders).
enum class TDeviceDeclType : uint8_t { kFloat2 = 1, kFloat3 = 2, kUnused = 17 };
enum class TDeviceDeclUsage : uint8_t { kPosition = 0, kNormal = 3, kTexCoord = 5 };

struct TDeviceVertexElement {
  uint16_t stream;
  uint16_t offset;
  TDeviceDeclType type;
  uint8_t method;  // 0: default
  TDeviceDeclUsage usage;
  uint8_t usageIndex;
};

// The element that ends a declaration.
constexpr TDeviceVertexElement kDeviceDeclEnd = {0xFF, 0, TDeviceDeclType::kUnused, 0,
                                                 TDeviceDeclUsage::kPosition, 0};

// ---- Formats, pools, usages, locks ----------------------------------------------------

enum class TDeviceFormat : uint32_t {
  kUnknown = 0,
  kR8G8B8 = 20,
  kA8R8G8B8 = 21,
  kX8R8G8B8 = 22,
  kR5G6B5 = 23,
  kX1R5G5B5 = 24,
  kA1R5G5B5 = 25,
  kA4R4G4B4 = 26,
  kA8R3G3B2 = 29,
  kX4R4G4B4 = 30,
  kA2B10G10R10 = 31,
  kA8B8G8R8 = 32,
  kX8B8G8R8 = 33,
  kA2R10G10B10 = 35,
  kD32 = 71,
  kD24S8 = 75,
  kD16 = 80,
  kIndex16 = 101,
};

enum class TDevicePool : uint32_t { kDefault = 0, kManaged = 1, kSystemMemory = 2, kScratch = 3 };

constexpr uint32_t kDeviceUsageRenderTarget = 0x00000001;
constexpr uint32_t kDeviceUsageDepthStencil = 0x00000002;
constexpr uint32_t kDeviceUsageDynamic = 0x00000200;
constexpr uint32_t kDeviceUsageAutoGenMipmap = 0x00000400;
// Usages CheckDeviceFormat is asked about, never given to CreateTexture.
constexpr uint32_t kDeviceUsageQueryPostPixelShaderBlending = 0x00080000;
constexpr uint32_t kDeviceUsageQueryWrapAndMip = 0x00200000;

constexpr uint32_t kDeviceLockReadOnly = 0x00000010;
constexpr uint32_t kDeviceLockDiscard = 0x00002000;

constexpr uint32_t kDeviceClearTarget = 0x1;
constexpr uint32_t kDeviceClearZBuffer = 0x2;
constexpr uint32_t kDeviceClearStencil = 0x4;

// Texture capability bits.
constexpr uint32_t kDeviceTextureCapsPow2 = 0x00000002;
constexpr uint32_t kDeviceTextureCapsSquareOnly = 0x00000020;

enum class TDeviceResourceType : uint32_t { kSurface = 1, kTexture = 3, kCubeTexture = 5 };

enum class TDeviceCubeFace : uint32_t {
  kPositiveX = 0,
  kNegativeX = 1,
  kPositiveY = 2,
  kNegativeY = 3,
  kPositiveZ = 4,
  kNegativeZ = 5,
};

enum class TDeviceQueryType : uint32_t { kResourceManager = 5 };
constexpr uint32_t kDeviceIssueEnd = 0x1;
constexpr uint32_t kDeviceGetDataFlush = 0x1;

// ---- Records ------------------------------------------------------------------------

struct TDeviceSurfaceDesc {
  TDeviceFormat format = TDeviceFormat::kUnknown;
  TDeviceResourceType type = TDeviceResourceType::kSurface;
  uint32_t usage = 0;
  TDevicePool pool = TDevicePool::kDefault;
  uint32_t multisampleType = 0;
  uint32_t multisampleQuality = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// A locked surface: pitch in bytes and the first byte.
struct TDeviceLockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};

enum class TDeviceLightType : uint32_t { kPoint = 1, kSpot = 2, kDirectional = 3 };

struct TDeviceLight {
  TDeviceLightType type = TDeviceLightType::kDirectional;
  TColor diffuse;
  TColor specular;
  TColor ambient;
  TVec3 position;
  TVec3 direction;
  float range = 0.0f;
  float falloff = 0.0f;
  float attenuation0 = 0.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float theta = 0.0f;
  float phi = 0.0f;
};

// What the device can do. The bits and version numbers are those of the
// capability constants below.
struct TDeviceCaps {
  int32_t adapter = 0;
  uint32_t deviceType = 1;  // hardware
  uint32_t alphaCompareCaps = 0;
  uint32_t caps2 = 0;
  uint32_t pixelShaderVersion = 0;
  uint32_t vertexShaderVersion = 0;
  int32_t maxMultisample = 0;
  uint32_t textureCaps = 0;
  uint32_t maxPrimitiveCount = 0;
};

// Capability bits.
constexpr uint32_t kCompareCapsGreaterEqual = 0x00000080;  // alpha test >=
constexpr uint32_t kCaps2DynamicTextures = 0x20000000;

// Shader versions as numbers: 0xFFFF0000 | major << 8 | minor for pixel
// shaders, 0xFFFE0000 | ... for vertex shaders.
constexpr uint32_t PixelShaderVersion(uint32_t major, uint32_t minor) {
  return 0xFFFF0000u | (major << 8) | minor;
}
constexpr uint32_t VertexShaderVersion(uint32_t major, uint32_t minor) {
  return 0xFFFE0000u | (major << 8) | minor;
}

// A device viewport: pixels of the render target (rows counted from the
// top) and a depth range.
struct TDeviceViewport {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

// The resource manager's counters for one resource type.
struct TDeviceResourceStats {
  uint32_t thrashing;  // a bool
  uint32_t approxBytesDownloaded;
  uint32_t numEvicts;
  uint32_t numVidCreates;
  uint32_t lastPriority;
  uint32_t numUsed;
  uint32_t numUsedInVidMem;
  uint32_t workingSet;
  uint32_t workingSetBytes;
  uint32_t totalManaged;
  uint32_t totalBytes;
};

// The resource-manager query's answer: one entry per resource type.
struct TDeviceResourceManagerInfo {
  TDeviceResourceStats stats[8];
};
static_assert(sizeof(TDeviceResourceManagerInfo) == 352, "resource-manager record is 352 bytes");

}  // namespace TL50
