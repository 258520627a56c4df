// What the shell's device is asked for and what it can do.
//
// The device is the shell's OpenGL context drawing into an offscreen back
// buffer of the requested size; the numbers below keep the values the
// engine's device code has always used (formats, flags, capability bits), so
// its acceptance rules read the same on this device.
#pragma once

#include <cstdint>

namespace TL50 {

// Pixel formats.
constexpr uint32_t kFormatUnknown = 0;
constexpr uint32_t kFormatA8R8G8B8 = 21;
constexpr uint32_t kFormatX8R8G8B8 = 22;

// The one device type: hardware.
constexpr uint32_t kDeviceTypeHardware = 1;

// Behaviour and presentation flags.
constexpr uint32_t kCreateMultithreaded = 0x00000004;
constexpr uint32_t kPresentFlagLockableBackBuffer = 0x00000001;

// Presentation intervals: wait for one vertical retrace, or none.
constexpr uint32_t kPresentIntervalOne = 0x00000001;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000;

// Format usages that CheckDeviceFormat answers.
constexpr uint32_t kUsageRenderTarget = 0x00000001;
constexpr uint32_t kUsageQueryPostPixelShaderBlending = 0x00200000;
constexpr uint32_t kUsageQueryWrapAndMip = 0x00400000;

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

struct TDeviceSettings {
  int32_t adapter = 0;                 // display index
  uint32_t deviceType = kDeviceTypeHardware;
  uint32_t adapterFormat = kFormatX8R8G8B8;
  uint32_t backBufferFormat = kFormatX8R8G8B8;
  int32_t backBufferWidth = 0;         // 0: the window's current client size
  int32_t backBufferHeight = 0;
  int32_t backBufferCount = 1;
  int32_t multisampleType = 0;         // samples per pixel; 0 none
  bool windowed = true;
  uint32_t presentationInterval = kPresentIntervalImmediate;
  uint32_t behaviorFlags = 0;
  uint32_t presentFlags = 0;
};

struct TDeviceCaps {
  int32_t adapter = 0;
  uint32_t deviceType = kDeviceTypeHardware;
  uint32_t alphaCompareCaps = 0;
  uint32_t caps2 = 0;
  uint32_t pixelShaderVersion = 0;
  uint32_t vertexShaderVersion = 0;
  int32_t maxMultisample = 0;
  uint32_t textureCaps = 0;
  uint32_t maxPrimitiveCount = 0;
};

// A device viewport: pixels of the back buffer and a depth range.
struct TDeviceViewport {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

}  // namespace TL50
