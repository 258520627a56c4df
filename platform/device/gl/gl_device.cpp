/*
 * Implements the graphics device on an OpenGL 3.3 context. State calls only record values in
 * shadow tables and then set dirty flags or bump version counters per group. Each draw applies
 * what changed (target, program and uniforms, textures, attribute layout), streams the caller's
 * vertices and indices into stream buffers, and draws from them. Framebuffers are cached per
 * colour and depth attachment and are dropped when a name they use dies through the shared
 * TGlDeferred queue, which BeginScene and Present drain. The back buffer is the window's own
 * framebuffer when size and format fit; otherwise it is an offscreen renderbuffer, with a resolve
 * copy when multisampled, that Present flips and stretches into the window.
 */
#include "platform/device/gl/gl_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/base/debug_log.h"
#include "core/base/device_result_codes.h"

namespace TL50 {

namespace {

// The small stream buffers: a sprite batch of a thousand fits the vertex
// one; longer batches go to the large ring.
constexpr size_t kSmallVertexStreamBytes = 256 * 1024;
constexpr size_t kSmallIndexStreamBytes = 64 * 1024;
// Render states without names in the device types that the device still
// keeps their usual defaults for.
constexpr uint32_t kBlendOpState = 171;
// Both are indexes into mRenderStates. SetDefaults puts 1 in both, which BlendEquation reads as
// add.
constexpr uint32_t kBlendOpAlphaState = 209;

// A declaration as recorded: the elements before the end marker, all on stream 0. ApplyLayout
// reads them by usage.
class TGlDeclaration : public TDeviceVertexDeclaration {
 public:
  std::vector<TDeviceVertexElement> elements;
};

uint32_t RS(TDeviceRenderState state) { return DeviceValue(state); }

// Maps the device's blend numbers 1 to 11 to OpenGL factors. Any other value, including 0 from a
// state never set, becomes GL_ONE.
GLenum BlendFactor(uint32_t value) {
  switch (value) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// Values 2 to 5 pick subtract, reverse subtract, min and max. 1 and anything else add.
GLenum BlendEquation(uint32_t value) {
  switch (value) {
    case 2: return GL_FUNC_SUBTRACT;
    case 3: return GL_FUNC_REVERSE_SUBTRACT;
    case 4: return GL_MIN;
    case 5: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// Device compare numbers 1 to 7 map in order. 8 and anything else always pass, which is why 8
// stands for "no alpha test" in ApplyPipeline.
GLenum CompareFunction(uint32_t value) {
  switch (value) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// 4 clamps to the border colour. 3 (clamp) and any unknown value clamp to the edge.
GLenum AddressMode(uint32_t value) {
  switch (value) {
    case 1: return GL_REPEAT;
    case 2: return GL_MIRRORED_REPEAT;
    case 4: return GL_CLAMP_TO_BORDER;
    default: return GL_CLAMP_TO_EDGE;
  }
}

// A min filter of 2 (linear) or more filters linearly inside a level. The mip filter picks no mips
// (0), the nearest level (1) or a blend of levels (2 or more). For example, min 2 with mip 1 gives
// GL_LINEAR_MIPMAP_NEAREST.
GLenum MinFilter(uint32_t minFilter, uint32_t mipFilter) {
  const bool linear = minFilter >= 2;
  if (mipFilter == 0) return linear ? GL_LINEAR : GL_NEAREST;
  if (mipFilter == 1) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLenum PrimitiveMode(TPrimitiveType type) {
  switch (type) {
    case kPointList: return GL_POINTS;
    case kLineList: return GL_LINES;
    case kLineStrip: return GL_LINE_STRIP;
    case kTriangleList: return GL_TRIANGLES;
    case kTriangleStrip: return GL_TRIANGLE_STRIP;
    case kTriangleFan: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}

// Vertices (or indices) of a count of primitives.
uint32_t ElementCount(TPrimitiveType type, uint32_t primitives) {
  // For example, 10 triangles need 12 vertices as a strip and 30 as a list. An unknown type gives
  // 0, which the draw calls treat as nothing to draw.
  switch (type) {
    case kPointList: return primitives;
    case kLineList: return primitives * 2;
    case kLineStrip: return primitives + 1;
    case kTriangleList: return primitives * 3;
    case kTriangleStrip:
    case kTriangleFan: return primitives + 2;
  }
  return 0;
}

// Splits a packed A8R8G8B8 value into floats from 0 to 1. For example, 0x80FF0000 gives red 1,
// green 0, blue 0 and alpha about 0.502.
TColor Unpack(uint32_t argb) {
  return TColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
}

// The transposed inverse of a matrix's upper 3 x 3 part (for normals), row
// order; the identity when it cannot be inverted.
void NormalMatrix(const TMat4& m, float out[9]) {
  const float a = m[0].x, b = m[0].y, c = m[0].z;
  const float d = m[1].x, e = m[1].y, f = m[1].z;
  const float g = m[2].x, h = m[2].y, i = m[2].z;
  // A, B and C are the cofactors of the first row, so det is the expansion along that row.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // A near-zero determinant, such as a zero scale on one axis, gives the identity instead of a
  // division by it.
  if (std::fabs(det) < 1e-20f) {
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, identity, sizeof(identity));
    return;
  }
  // Inverse = adjugate / det; its transpose is the cofactor matrix / det.
  const float cof[9] = {A, B, C,
                        -(b * i - c * h), a * i - c * g, -(a * h - b * g),
                        b * f - c * e, -(a * f - c * d), a * e - b * d};
  // For a uniform scale by 2, each diagonal cofactor is 4 and det is 8, which gives 0.5. Normals
  // are shrunk back by as much as the scale grew them.
  for (int k = 0; k < 9; ++k) out[k] = cof[k] / det;
}

}  // namespace

// ---- Life cycle ---------------------------------------------------------------

std::unique_ptr<TGlDevice> TGlDevice::Create(SDL_Window* window) {
  // Needs an OpenGL context current on the calling thread. The constructor records that thread as
  // the owner of deferred work.
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Clip control is core from 4.5 on. Older contexts must list the extension, and the loop stops
  // as soon as it is found.
  bool clipControl = major > 4 || (major == 4 && minor >= 5);
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions && !clipControl; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (name != nullptr && std::strcmp(name, "GL_ARB_clip_control") == 0) clipControl = true;
  }
  // Both requirements are hard: the constructor sets an upper-left origin with depth 0..1, and
  // BindTarget switches the origin when drawing into the window.
  if (major < 3 || (major == 3 && minor < 3) || !clipControl) {
    WriteLogLine(TString::Format(
        "TGlDevice: OpenGL %d.%d%s is not enough: the device needs 3.3 with ARB_clip_control",
        int(major), int(minor), clipControl ? "" : " without ARB_clip_control"));
    return nullptr;
  }
  // A missing renderer string leaves the adapter description empty.
  const GLubyte* renderer = glGetString(GL_RENDERER);
  return std::unique_ptr<TGlDevice>(
      new TGlDevice(window, renderer != nullptr ? reinterpret_cast<const char*>(renderer) : ""));
}

TGlDevice::TGlDevice(SDL_Window* window, std::string renderer)
    : mWindow(window),
      mRendererName(std::move(renderer)),
      mDeferred(std::make_shared<TGlDeferred>(std::this_thread::get_id())) {
  // From here on, names that die on this thread are deleted at once through DeleteDeadObject.
  mDeferred->SetDeleter(&TGlDevice::DeleteDeadObject, this);
  // Caps back-buffer multisampling and is reported as maxMultisample.
  glGetIntegerv(GL_MAX_SAMPLES, &mMaxSamples);
  // An upper-left origin keeps offscreen targets top row first, as the device's rules require.
  // BindTarget swaps it to lower-left for the window.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  {
    // Can the window's own framebuffer stand in for the back buffer?
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Answers -1 when the attachment is absent, so a window without depth or stencil fails the
    // checks below.
    const auto size = [](GLenum attachment, GLenum what) {
      GLint type = GL_NONE;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
      GLint value = -1;
      if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &value);
      return value;
    };
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // The window stands in only when it is single-sampled 8-bit RGB without alpha (like X8R8G8B8)
    // with at least 24-bit depth and 8-bit stencil, which matches the back buffer's D24S8.
    mWindowFramebufferFits = samples == 0 &&
                             size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                             size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                             size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                             size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 0 &&
                             size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 24 &&
                             size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= 8;
    // Errors raised by the attachment queries are drained, so they are not reported against later
    // calls.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  // Flat shading takes the first vertex's colour.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Cube textures then filter across face edges instead of clamping at each face.
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  // One vertex array object stays bound for the device's whole life, and ApplyLayout rewrites its
  // attributes.
  glGenVertexArrays(1, &mVertexArray);
  glBindVertexArray(mVertexArray);
  mVertexStream.reset(new TGlStreamBuffer(GL_ARRAY_BUFFER, kSmallVertexStreamBytes));
  mIndexStream.reset(new TGlStreamBuffer(GL_ELEMENT_ARRAY_BUFFER, kSmallIndexStreamBytes));
  // One sampler object per stage, bound once. ApplyTextures then changes sampler parameters
  // instead of texture parameters.
  glGenSamplers(GLsizei(kGlStages), mSamplers);
  for (uint32_t stage = 0; stage < kGlStages; ++stage) glBindSampler(stage, mSamplers[stage]);
  // Fills the shadow tables and marks every group dirty, so the first draw sends all of it.
  SetDefaults();
}

// The cursor is restored to the system default before the device's own cursor is freed. The
// device's own handles are then dropped while the deleter is still set, so names freed by them are
// deleted at once.
TGlDevice::~TGlDevice() {
  if (mCursor != nullptr) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(mCursor);
  }
  for (auto& texture : mTextures) texture.reset();
  mRenderTarget.reset();
  mDepthStencil.reset();
  DestroyBackBuffer();
  DeleteDeadObjects();
  // Names of objects that outlive the device are no longer deleted by it after this, and anything
  // still queued is dropped.
  mDeferred->SetDeleter(nullptr, nullptr);
  // Framebuffers belong to the device alone, so they are deleted directly.
  for (const auto& entry : mFramebuffers) glDeleteFramebuffers(1, &entry.second);
  mPrograms.Clear();
  glDeleteSamplers(GLsizei(kGlStages), mSamplers);
  mVertexStream.reset();
  mIndexStream.reset();
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &mVertexArray);
}

// Resets only the shadow tables, not OpenGL. The dirty flags and the sampler mask (stages 0 to 7)
// make the next draw send everything. Stage 0 modulates the texture by the current colour and
// selects the texture's alpha; the other stages are disabled.
void TGlDevice::SetDefaults() {
  std::fill(std::begin(mRenderStates), std::end(mRenderStates), 0u);
  mRenderStates[RS(TDeviceRenderState::kZEnable)] = 1;
  mRenderStates[RS(TDeviceRenderState::kFillMode)] = DeviceValue(TDeviceFillMode::kSolid);
  mRenderStates[RS(TDeviceRenderState::kShadeMode)] = DeviceValue(TDeviceShadeMode::kGouraud);
  mRenderStates[RS(TDeviceRenderState::kZWriteEnable)] = 1;
  mRenderStates[RS(TDeviceRenderState::kSrcBlend)] = DeviceValue(TDeviceBlend::kOne);
  mRenderStates[RS(TDeviceRenderState::kDestBlend)] = DeviceValue(TDeviceBlend::kZero);
  mRenderStates[RS(TDeviceRenderState::kCullMode)] = DeviceValue(TDeviceCull::kCounterClockwise);
  mRenderStates[RS(TDeviceRenderState::kZFunc)] = DeviceValue(TDeviceCompare::kLessEqual);
  mRenderStates[RS(TDeviceRenderState::kAlphaFunc)] = DeviceValue(TDeviceCompare::kAlways);
  mRenderStates[RS(TDeviceRenderState::kTextureFactor)] = 0xFFFFFFFFu;
  mRenderStates[RS(TDeviceRenderState::kClipping)] = 1;
  mRenderStates[RS(TDeviceRenderState::kLighting)] = 1;
  mRenderStates[RS(TDeviceRenderState::kSrcBlendAlpha)] = DeviceValue(TDeviceBlend::kOne);
  mRenderStates[RS(TDeviceRenderState::kDestBlendAlpha)] = DeviceValue(TDeviceBlend::kZero);
  mRenderStates[kBlendOpState] = 1;
  mRenderStates[kBlendOpAlphaState] = 1;
  for (uint32_t stage = 0; stage < kGlStages; ++stage) {
    std::fill(std::begin(mStageStates[stage]), std::end(mStageStates[stage]), 0u);
    const uint32_t disable = DeviceValue(TDeviceTextureOp::kDisable);
    mStageStates[stage][DeviceValue(TDeviceStageState::kColorOp)] =
        stage == 0 ? DeviceValue(TDeviceTextureOp::kModulate) : disable;
    mStageStates[stage][DeviceValue(TDeviceStageState::kAlphaOp)] =
        stage == 0 ? DeviceValue(TDeviceTextureOp::kSelectArg1) : disable;
    mStageStates[stage][DeviceValue(TDeviceStageState::kColorArg1)] =
        DeviceValue(TDeviceTextureArg::kTexture);
    mStageStates[stage][DeviceValue(TDeviceStageState::kColorArg2)] =
        DeviceValue(TDeviceTextureArg::kCurrent);
    mStageStates[stage][DeviceValue(TDeviceStageState::kAlphaArg1)] =
        DeviceValue(TDeviceTextureArg::kTexture);
    mStageStates[stage][DeviceValue(TDeviceStageState::kAlphaArg2)] =
        DeviceValue(TDeviceTextureArg::kCurrent);
    std::fill(std::begin(mSamplerStates[stage]), std::end(mSamplerStates[stage]), 0u);
    mSamplerStates[stage][DeviceValue(TDeviceSamplerState::kAddressU)] =
        DeviceValue(TDeviceAddress::kWrap);
    mSamplerStates[stage][DeviceValue(TDeviceSamplerState::kAddressV)] =
        DeviceValue(TDeviceAddress::kWrap);
    mSamplerStates[stage][DeviceValue(TDeviceSamplerState::kMagFilter)] =
        DeviceValue(TDeviceFilter::kPoint);
    mSamplerStates[stage][DeviceValue(TDeviceSamplerState::kMinFilter)] =
        DeviceValue(TDeviceFilter::kPoint);
    mSamplerStates[stage][DeviceValue(TDeviceSamplerState::kMipFilter)] =
        DeviceValue(TDeviceFilter::kNone);
  }
  mSamplerDirty = 0xFF;
  mBlendDirty = mDepthDirty = mRasterDirty = mScissorDirty = mViewportDirty = true;
}

// Static so it can serve as TGlDeferred's function-pointer deleter. Framebuffers that use the name
// go first, and the texture-unit cache is cleared, so a name that OpenGL hands out again is not
// mistaken for one already bound.
void TGlDevice::DeleteDeadObject(void* device, TGlObjectKind kind, GLuint name) {
  TGlDevice* self = static_cast<TGlDevice*>(device);
  self->ForgetFramebuffers(kind, name);
  if (kind == TGlObjectKind::kTexture) {
    for (uint32_t unit = 0; unit < kGlStages; ++unit) {
      if (self->mBoundTextures[unit] == name) self->mBoundTextures[unit] = 0;
    }
    glDeleteTextures(1, &name);
  } else {
    // Every kind other than a texture is deleted as a renderbuffer.
    glDeleteRenderbuffers(1, &name);
  }
}

// Framebuffer keys are (colour kind, colour name, level, depth kind, depth name). A match on
// either the colour part or the depth part drops the framebuffer, and the target is rebound at the
// next draw in case that framebuffer was bound.
void TGlDevice::ForgetFramebuffers(TGlObjectKind kind, GLuint name) {
  for (auto it = mFramebuffers.begin(); it != mFramebuffers.end();) {
    const auto& key = it->first;
    const bool uses = (std::get<0>(key) == int(kind) && std::get<1>(key) == name) ||
                      (std::get<3>(key) == int(kind) && std::get<4>(key) == name);
    if (uses) {
      glDeleteFramebuffers(1, &it->second);
      it = mFramebuffers.erase(it);
      mTargetDirty = true;
    } else {
      ++it;
    }
  }
}

void TGlDevice::DeleteDeadObjects() {
  // Deleting names needs the context, so other threads leave the queue for the owner.
  if (!OwnerThread()) return;
  for (const TGlDeadObject& dead : mDeferred->TakeDeadObjects()) {
    DeleteDeadObject(this, dead.kind, dead.name);
  }
}

// A budget of 0 uploads everything. The queue is taken out whole; items cut off by the budget, or
// still pending, are queued again behind anything other threads added meanwhile.
void TGlDevice::RunDeferredWork(size_t uploadBudget) {
  if (!OwnerThread()) return;
  DeleteDeadObjects();
  std::vector<std::weak_ptr<TGlUploadable>> uploads = mDeferred->TakeUploads();
  size_t sent = 0;
  for (size_t i = 0; i < uploads.size(); ++i) {
    // For example, with a budget of 1000, an object that sends 800 leaves 200 for the next one.
    // Once sent reaches 1000, the remaining objects are queued again untouched.
    if (uploadBudget != 0 && sent >= uploadBudget) {
      // The rest waits for the next scene, or for its first draw.
      for (size_t k = i; k < uploads.size(); ++k) mDeferred->QueueUpload(uploads[k]);
      break;
    }
    std::shared_ptr<TGlUploadable> object = uploads[i].lock();
    // An object whose last handle is gone is skipped, and so drops out of the queue.
    if (!object) continue;
    bool pending = false;
    sent += object->Upload(uploadBudget == 0 ? 0 : uploadBudget - sent, &pending);
    // Each object gets only what is left of the budget. One that still has work comes back next
    // time.
    if (pending) mDeferred->QueueUpload(uploads[i]);
  }
}

// ---- Back buffer and presentation ---------------------------------------------------

bool TGlDevice::WindowFits(int32_t width, int32_t height, int32_t samples) const {
  // Only a single-sampled back buffer whose size equals the window's drawable size in pixels
  // (which can differ from SDL's window size) may use the window framebuffer.
  if (!mWindowFramebufferFits || samples > 0 || mWindow == nullptr) return false;
  int drawableWidth = 0;
  int drawableHeight = 0;
  SDL_GL_GetDrawableSize(mWindow, &drawableWidth, &drawableHeight);
  return drawableWidth == width && drawableHeight == height;
}

// Gives the back buffer X8R8G8B8 renderbuffer storage at its own size, plus a single-sampled
// resolve buffer when multisampled; the depth buffer stays. False when either buffer cannot be
// made, or when the pair with the depth buffer is not complete.
bool TGlDevice::MakeOffscreenBackBuffer(int32_t samples) {
  const TGlFormat& color = *FindGlFormat(TDeviceFormat::kX8R8G8B8);
  const uint32_t width = uint32_t(mBackBufferWidth);
  const uint32_t height = uint32_t(mBackBufferHeight);
  auto offscreen = std::make_shared<TGlRenderbufferSurface>(mDeferred, width, height, color,
                                                            samples, kDeviceUsageRenderTarget);
  std::shared_ptr<TGlRenderbufferSurface> resolve;
  if (samples > 0) {
    resolve = std::make_shared<TGlRenderbufferSurface>(mDeferred, width, height, color, 0,
                                                       kDeviceUsageRenderTarget);
  }
  // Checked before SetOffscreen, so a failed allocation leaves the current back-buffer storage in
  // place.
  if (!offscreen->Exists() || (resolve && !resolve->Exists())) return false;
  mBackBuffer->SetOffscreen(offscreen);
  mResolveBuffer = resolve;
  mTargetDirty = true;
  return FramebufferFor(offscreen.get(), mBackBufferDepth.get()) != 0;
}

bool TGlDevice::CreateBackBuffer(int32_t width, int32_t height, int32_t samples) {
  // The old back buffer, its depth buffer and its resolve copy go first.
  DestroyBackBuffer();
  if (width <= 0 || height <= 0) return false;
  // Fewer than 2 samples means none, and more than the driver's maximum is capped. For example,
  // with a maximum of 8, a request for 3 stays 3 and a request for 16 becomes 8.
  samples = samples >= 2 ? std::min(samples, mMaxSamples) : 0;
  if (samples < 2) samples = 0;
  const TGlFormat& depth = *FindGlFormat(TDeviceFormat::kD24S8);
  mBackBuffer = std::make_shared<TGlBackBufferSurface>(uint32_t(width), uint32_t(height));
  mBackBufferDepth = std::make_shared<TGlRenderbufferSurface>(
      mDeferred, uint32_t(width), uint32_t(height), depth, samples, kDeviceUsageDepthStencil);
  mBackBufferWidth = width;
  mBackBufferHeight = height;
  // The depth buffer must exist. The window framebuffer is used when it fits; otherwise an
  // offscreen one must be made.
  if (!mBackBufferDepth->Exists() ||
      (!WindowFits(width, height, samples) && !MakeOffscreenBackBuffer(samples))) {
    DestroyBackBuffer();
    return false;
  }
  TDeviceSurfaceDesc desc;
  mBackBuffer->GetDesc(&desc);
  // Read back from the new surface. Present compares it with 0 to decide whether the window may
  // take over.
  mBackBufferSamples = int32_t(desc.multisampleType);
  // Setting the target also resets the viewport and the scissor to the whole back buffer.
  SetDepthStencilSurface(mBackBufferDepth);
  SetRenderTarget(0, mBackBuffer);
  return true;
}

void TGlDevice::DestroyBackBuffer() {
  // Unset only when they belong to the back buffer; a caller's own target or depth surface stays
  // set.
  if (mRenderTarget == mBackBuffer) mRenderTarget.reset();
  if (mDepthStencil == mBackBufferDepth) mDepthStencil.reset();
  mBackBuffer.reset();
  mBackBufferDepth.reset();
  mResolveBuffer.reset();
  mBackBufferWidth = mBackBufferHeight = mBackBufferSamples = 0;
  mTargetDirty = true;
  // Names freed by dropping the surfaces are deleted now when called on the owner thread.
  DeleteDeadObjects();
}

// Returns a framebuffer to read a surface's colour from, with its size, or 0. A multisampled
// surface is first blitted at the same coordinates into mResolveBuffer. The blit changes bindings
// and scissoring, so both are marked to be sent again.
GLuint TGlDevice::ResolvedFramebuffer(TGlSurface* color, int32_t* width, int32_t* height) {
  TGlAttachment attachment;
  if (color == nullptr || !color->GetAttachment(&attachment)) return 0;
  *width = attachment.width;
  *height = attachment.height;
  const GLuint source = FramebufferFor(color, nullptr);
  // A single-sampled surface is read directly.
  if (attachment.samples == 0 || source == 0) return source;
  // A multisampled back buffer is read through its single-sampled copy.
  const GLuint resolved = FramebufferFor(mResolveBuffer.get(), nullptr);
  if (resolved == 0) return 0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, attachment.width, attachment.height, 0, 0, attachment.width,
                    attachment.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  mScissorDirty = true;
  mTargetDirty = true;
  return resolved;
}

// The stream buffers end their frame even when nothing is shown. A back buffer that is the window
// is already in place. Otherwise the finished picture is flipped and stretched into the window,
// linearly when the sizes differ.
void TGlDevice::Present(int32_t windowWidth, int32_t windowHeight) {
  mVertexStream->EndFrame();
  mIndexStream->EndFrame();
  if (!mBackBuffer || windowWidth <= 0 || windowHeight <= 0) return;
  // Whether the window framebuffer could serve this back buffer now: same size, a fitting format
  // and no multisampling.
  const bool fits = windowWidth == mBackBufferWidth && windowHeight == mBackBufferHeight &&
                    mWindowFramebufferFits && mBackBufferSamples == 0;
  if (mBackBuffer->IsWindow()) {
    // Drawn in place. A window that changed size under it gets an offscreen
    // back buffer from the next frame on, stretched into it.
    if (!fits && !MakeOffscreenBackBuffer(0)) {
      WriteLogLine("TGlDevice: no offscreen back buffer for a window of another size");
    }
    DeleteDeadObjects();
    return;
  }
  int32_t width = 0;
  int32_t height = 0;
  const GLuint finished = ResolvedFramebuffer(mBackBuffer.get(), &width, &height);
  // No readable framebuffer, so nothing is shown this frame.
  if (finished == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finished);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  const bool sameSize = windowWidth == width && windowHeight == height;
  // The back buffer's first row is the picture's top; the window's first
  // row is its bottom.
  glBlitFramebuffer(0, 0, width, height, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  // The blit changed the framebuffer bindings and turned scissoring off, so both are sent again at
  // the next draw.
  mScissorDirty = true;
  mTargetDirty = true;
  // A window that matches again: the next frames are drawn into it.
  if (fits) {
    // From here the back buffer reports the window as its attachment, and the offscreen and
    // resolve storage are let go.
    mBackBuffer->SetOffscreen(nullptr);
    mResolveBuffer.reset();
  }
  DeleteDeadObjects();
}

// Reads the window's back colour buffer into rows of pitch bytes, then swaps rows top for bottom
// so that row 0 is the picture's top. The pitch must be a whole number of pixels, because the row
// length is given in pixels: a pitch of 4096 with 4-byte pixels gives rows of 1024 pixels.
void TGlDevice::ReadWindowPixels(int32_t width, int32_t height, GLenum format, GLenum type,
                                 int32_t bytesPerPixel, int32_t pitch, uint8_t* bytes) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch / bytesPerPixel);
  glReadPixels(0, 0, width, height, format, type, bytes);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // The window's first row is the picture's bottom.
  const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
  std::vector<uint8_t> swap(rowBytes);
  // Swaps pairs from the outside in. The middle row of an odd height stays put.
  for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    uint8_t* upper = bytes + size_t(top) * size_t(pitch);
    uint8_t* lower = bytes + size_t(bottom) * size_t(pitch);
    std::memcpy(swap.data(), upper, rowBytes);
    std::memcpy(upper, lower, rowBytes);
    std::memcpy(lower, swap.data(), rowBytes);
  }
  // The read binding changed, so the target is rebound before the next draw.
  mTargetDirty = true;
}

// Fills pixels with the back buffer as one 32-bit BGRA word per pixel, top row first. Rows from
// the window are flipped into that order; an offscreen buffer is already stored that way.
bool TGlDevice::ReadBackBuffer(std::vector<uint32_t>* pixels) {
  if (!mBackBuffer) return false;
  if (mBackBuffer->IsWindow()) {
    pixels->assign(size_t(mBackBufferWidth) * size_t(mBackBufferHeight), 0);
    ReadWindowPixels(mBackBufferWidth, mBackBufferHeight, GL_BGRA, GL_UNSIGNED_BYTE, 4,
                     mBackBufferWidth * 4, reinterpret_cast<uint8_t*>(pixels->data()));
    return true;
  }
  int32_t width = 0;
  int32_t height = 0;
  const GLuint framebuffer = ResolvedFramebuffer(mBackBuffer.get(), &width, &height);
  if (framebuffer == 0) return false;
  pixels->assign(size_t(width) * size_t(height), 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // Alignment 4 with 4-byte pixels keeps the rows tightly packed.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels->data());
  mTargetDirty = true;
  return true;
}

// ---- Framebuffers -------------------------------------------------------------------------

GLuint TGlDevice::FramebufferFor(TGlSurface* color, TGlSurface* depth) {
  // Returns the cached framebuffer for the colour surface with the depth surface, or with no
  // depth, making it on first use. Returns 0 when there is no colour attachment or the pair is
  // incomplete, for example with different sizes or sample counts. Incomplete pairs are not
  // cached, so every call with them tries again.
  TGlAttachment colorAttachment;
  TGlAttachment depthAttachment;
  const bool hasColor = color != nullptr && color->GetAttachment(&colorAttachment);
  const bool hasDepth = depth != nullptr && depth->GetAttachment(&depthAttachment);
  if (!hasColor) return 0;
  // The level is part of the key, so each mip level of a texture target gets its own framebuffer.
  // A missing depth surface is keyed as kind -1, name 0.
  const auto key = std::make_tuple(int(colorAttachment.kind), colorAttachment.name,
                                   colorAttachment.level,
                                   hasDepth ? int(depthAttachment.kind) : -1,
                                   hasDepth ? depthAttachment.name : 0u);
  auto found = mFramebuffers.find(key);
  if (found != mFramebuffers.end()) return found->second;

  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  // This binding replaces the current framebuffer, so mTargetDirty is set below whatever the
  // outcome.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (colorAttachment.kind == TGlObjectKind::kRenderbuffer) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              colorAttachment.name);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colorAttachment.target,
                           colorAttachment.name, colorAttachment.level);
  }
  if (hasDepth) {
    // A depth format with stencil attaches both at once.
    const GLenum point =
        depthAttachment.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, depthAttachment.name);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  mTargetDirty = true;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    WriteLogLine(TString::Format("TGlDevice: a %dx%d target with %s cannot be drawn into (0x%x)",
                                 int(colorAttachment.width), int(colorAttachment.height),
                                 hasDepth ? "that depth surface" : "no depth surface",
                                 unsigned(status)));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return 0;
  }
  mFramebuffers.emplace(key, framebuffer);
  return framebuffer;
}

// Binds the framebuffer for the current render target and depth surface only when one of them
// changed. The window target binds framebuffer 0 with a lower-left origin. A change of origin or
// of depth presence marks the viewport, scissor and depth states to be sent again.
void TGlDevice::BindTarget() {
  if (!mTargetDirty) return;
  mTargetDirty = false;
  // Surfaces not made by this device give null here, and a null colour surface gets framebuffer 0
  // from FramebufferFor.
  auto* color = dynamic_cast<TGlSurface*>(mRenderTarget.get());
  auto* depth = dynamic_cast<TGlSurface*>(mDepthStencil.get());
  TGlAttachment attachment;
  const bool window = color != nullptr && color->GetAttachment(&attachment) &&
                      attachment.kind == TGlObjectKind::kWindow;
  GLuint framebuffer = 0;
  bool hasDepth = depth != nullptr;
  if (window) {
    // The window's depth buffer stands in for the back buffer's only.
    hasDepth = mDepthStencil != nullptr && mDepthStencil == mBackBufferDepth;
  } else {
    framebuffer = FramebufferFor(color, depth);
    // A depth surface that does not fit the target (another sample count)
    // leaves the target drawable without depth.
    if (framebuffer == 0 && depth != nullptr) {
      framebuffer = FramebufferFor(color, nullptr);
      hasDepth = false;
    }
  }
  mTargetDirty = false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  mTargetHeight = attachment.height;
  if (hasDepth != mTargetHasDepth) {
    mTargetHasDepth = hasDepth;
    mDepthDirty = true;
  }
  if (window != mDrawingToWindow) {
    // The window keeps its first row at the bottom.
    mDrawingToWindow = window;
    // Upper-left keeps offscreen targets top row first. Lower-left makes the same geometry land
    // upright in the window, whose rows run bottom-up.
    glClipControl(window ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    mViewportDirty = mScissorDirty = true;
  }
}

// ---- Capabilities -------------------------------------------------------------------------

uint32_t TGlDevice::GetCapabilities(TDeviceCaps* caps) {
  *caps = TDeviceCaps();
  // Greater-or-equal alpha testing is reported. ApplyPipeline sends any compare function to the
  // program.
  caps->alphaCompareCaps = kCompareCapsGreaterEqual;
  caps->caps2 = kCaps2DynamicTextures;
  // Any OpenGL 3.3 context runs shaders beyond the 3.0 models.
  caps->pixelShaderVersion = PixelShaderVersion(3, 0);
  caps->vertexShaderVersion = VertexShaderVersion(3, 0);
  caps->maxMultisample = mMaxSamples;
  caps->textureCaps = 0;  // any size, not only squares or powers of two
  // 0xFFFFF is 1048575 primitives per draw.
  caps->maxPrimitiveCount = 0xFFFFF;
  return kDeviceOk;
}

uint32_t TGlDevice::GetAdapterDescription(TString* description) {
  *description = TString(mRendererName.c_str());
  return kDeviceOk;
}

// The adapter, device type and adapter format are ignored. The answer depends only on the format
// table, the usage and the resource type.
uint32_t TGlDevice::CheckDeviceFormat(uint32_t, uint32_t, TDeviceFormat, uint32_t usage,
                                      TDeviceResourceType resourceType, TDeviceFormat format) {
  const TGlFormat* entry = FindGlFormat(format);
  if (entry == nullptr) return kDeviceNotAvailable;
  // Depth formats serve only as depth-stencil surfaces, never as textures.
  if (entry->depth) {
    return (usage & kDeviceUsageDepthStencil) != 0 && resourceType == TDeviceResourceType::kSurface
               ? kDeviceOk
               : kDeviceNotAvailable;
  }
  if ((usage & kDeviceUsageDepthStencil) != 0) return kDeviceNotAvailable;
  // Render-target use needs a format the table marks renderable. Other usages, such as the query
  // bits, are accepted.
  if ((usage & kDeviceUsageRenderTarget) != 0 && !entry->renderable) return kDeviceNotAvailable;
  return kDeviceOk;
}

// ---- States -----------------------------------------------------------------------------------

uint32_t TGlDevice::SetRenderState(TDeviceRenderState state, uint32_t value) {
  // States 0 to 255 are all stored, even those the device never reads, so setting the same value
  // again costs nothing.
  const uint32_t index = DeviceValue(state);
  if (index >= 256) return kDeviceInvalidCall;
  if (mRenderStates[index] == value) return kDeviceOk;
  mRenderStates[index] = value;
  // Each change marks what reads it: fixed OpenGL state through a dirty flag, and uniforms or the
  // fixed-function variant through a version bump. For example, kAlphaRef falls to the default
  // case and bumps the pipeline group, so ApplyPipeline sends the alpha-test uniforms again.
  switch (state) {
    case TDeviceRenderState::kZEnable:
    case TDeviceRenderState::kZWriteEnable:
    case TDeviceRenderState::kZFunc:
      mDepthDirty = true;
      break;
    case TDeviceRenderState::kSrcBlend:
    case TDeviceRenderState::kDestBlend:
    case TDeviceRenderState::kAlphaBlendEnable:
    case TDeviceRenderState::kSeparateAlphaBlendEnable:
    case TDeviceRenderState::kSrcBlendAlpha:
    case TDeviceRenderState::kDestBlendAlpha:
      mBlendDirty = true;
      break;
    case TDeviceRenderState::kCullMode:
    case TDeviceRenderState::kFillMode:
      mRasterDirty = true;
      break;
    case TDeviceRenderState::kScissorTestEnable:
      mScissorDirty = true;
      break;
    case TDeviceRenderState::kAmbient:
      Bump(kLightGroup);
      break;
    default:
      // The blend-op states have no names but feed the blend equation, so they also mark the blend
      // state.
      if (index == kBlendOpState || index == kBlendOpAlphaState) mBlendDirty = true;
      Bump(kPipelineGroup);
      break;
  }
  return kDeviceOk;
}

uint32_t TGlDevice::SetTextureStageState(uint32_t stage, TDeviceStageState state, uint32_t value) {
  const uint32_t index = DeviceValue(state);
  // Stage states 0 to 32 are kept. Only stage 0 feeds the fixed-function key, but a change on any
  // stage bumps the pipeline version.
  if (stage >= kGlStages || index >= 33) return kDeviceInvalidCall;
  if (mStageStates[stage][index] != value) {
    mStageStates[stage][index] = value;
    Bump(kPipelineGroup);
  }
  return kDeviceOk;
}

uint32_t TGlDevice::SetSamplerState(uint32_t sampler, TDeviceSamplerState state, uint32_t value) {
  const uint32_t index = DeviceValue(state);
  // Sampler states 0 to 13. The sampler's bit makes ApplyTextures send that stage's wrap and
  // filter parameters again.
  if (sampler >= kGlStages || index >= 14) return kDeviceInvalidCall;
  if (mSamplerStates[sampler][index] != value) {
    mSamplerStates[sampler][index] = value;
    mSamplerDirty |= 1u << sampler;
  }
  return kDeviceOk;
}

uint32_t TGlDevice::SetTexture(uint32_t stage, const std::shared_ptr<TDeviceBaseTexture>& texture) {
  if (stage >= kGlStages) return kDeviceInvalidCall;
  // Only textures with OpenGL storage from this device are accepted.
  if (texture && GetGlStorage(texture.get()) == nullptr) return kDeviceInvalidCall;
  if (mTextures[stage] != texture) {
    const bool hadTexture = mTextures[stage] != nullptr;
    mTextures[stage] = texture;
    // Only going between having and not having a texture bumps the pipeline, because the
    // fixed-function key records only whether stage 0 has one.
    if (hadTexture != (texture != nullptr)) Bump(kPipelineGroup);
  }
  // A texture is uploaded before it is drawn with.
  if (texture) {
    GLuint name = 0;
    GetGlStorage(texture.get())->Upload(&name);
  }
  return kDeviceOk;
}

uint32_t TGlDevice::SetTransform(TDeviceTransform transform, const TMat4& matrix) {
  switch (transform) {
    case TDeviceTransform::kWorld: mWorld = matrix; break;
    case TDeviceTransform::kView:
      mView = matrix;
      Bump(kLightGroup);  // lights live in view space
      break;
    case TDeviceTransform::kProjection: mProjection = matrix; break;
    default: return kDeviceInvalidCall;
  }
  // Every transform change bumps the transform group, which sends the matrices, the viewport and
  // the half-pixel shift again at the next draw.
  Bump(kTransformGroup);
  return kDeviceOk;
}

uint32_t TGlDevice::GetTransform(TDeviceTransform transform, TMat4* matrix) {
  switch (transform) {
    case TDeviceTransform::kWorld: *matrix = mWorld; return kDeviceOk;
    case TDeviceTransform::kView: *matrix = mView; return kDeviceOk;
    case TDeviceTransform::kProjection: *matrix = mProjection; return kDeviceOk;
  }
  return kDeviceInvalidCall;
}

uint32_t TGlDevice::SetMaterial(const TMaterial& material) {
  mMaterial = material;
  Bump(kLightGroup);
  return kDeviceOk;
}

// Lights are kept in a map by index, so any index is accepted.
uint32_t TGlDevice::SetLight(uint32_t index, const TDeviceLight& light) {
  mLights[index] = light;
  Bump(kLightGroup);
  return kDeviceOk;
}

uint32_t TGlDevice::LightEnable(uint32_t index, bool enable) {
  // Enabling an index that was never set gives it a default-constructed light, which is
  // directional.
  if (enable && mLights.find(index) == mLights.end()) mLights[index] = TDeviceLight();
  mLightEnabled[index] = enable;
  Bump(kLightGroup);
  return kDeviceOk;
}

uint32_t TGlDevice::SetViewport(const TDeviceViewport& viewport) {
  // An empty viewport is refused, and the previous one stays.
  if (viewport.width <= 0 || viewport.height <= 0) return kDeviceInvalidCall;
  mViewport = viewport;
  mViewportDirty = true;
  // The transform group also carries the viewport uniform and the half-pixel shift, which both
  // depend on the viewport's size.
  Bump(kTransformGroup);
  return kDeviceOk;
}

uint32_t TGlDevice::GetViewport(TDeviceViewport* viewport) {
  *viewport = mViewport;
  return kDeviceOk;
}

uint32_t TGlDevice::SetScissorRect(const TRect& rect) {
  // Stored as given. ApplyTargetState clamps a negative width or height to 0 when sending.
  mScissor = rect;
  mScissorDirty = true;
  return kDeviceOk;
}

// ---- Scenes and clearing ---------------------------------------------------------------------

uint32_t TGlDevice::BeginScene() {
  // While the platform marks the device lost, no scene begins and deferred work waits.
  if (mLost) return kDeviceLost;
  // Deletes dead names and uploads changed textures up to the scene budget. The rest waits for
  // later scenes or for the texture's next use.
  RunDeferredWork(kSceneUploadBudget);
  return kDeviceOk;
}

uint32_t TGlDevice::EndScene() { return kDeviceOk; }

// Clears the intersection of the viewport, the target and, when enabled, the scissor, then clips
// each given rectangle to it. The write masks are forced on. For example, a 640x480 viewport at
// 0,0 on an 800x600 target with the rectangle 600,0,700,100 clears 600..640 by 0..100.
uint32_t TGlDevice::Clear(uint32_t rectCount, const TRect* rects, uint32_t flags, uint32_t color,
                          float z, uint32_t stencil) {
  if (!mRenderTarget) return kDeviceInvalidCall;
  BindTarget();
  TDeviceSurfaceDesc desc;
  mRenderTarget->GetDesc(&desc);
  TRect area(mViewport.x, mViewport.y, mViewport.x + mViewport.width,
             mViewport.y + mViewport.height);
  area.Intersect(area, TRect(0, 0, int32_t(desc.width), int32_t(desc.height)));
  if (mRenderStates[RS(TDeviceRenderState::kScissorTestEnable)] != 0) {
    area.Intersect(area, mScissor);
  }
  GLbitfield mask = 0;
  if (flags & kDeviceClearTarget) {
    const TColor c = Unpack(color);
    glClearColor(c.r, c.g, c.b, c.a);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kDeviceClearZBuffer) {
    glClearDepth(z);
    // Depth writes are forced on, so the depth state is marked to be sent again before the next
    // draw.
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
    mDepthDirty = true;
  }
  if (flags & kDeviceClearStencil) {
    glClearStencil(GLint(stencil));
    glStencilMask(0xFFFFFFFFu);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // The scissor box changes below, so the draw-time scissor must be sent again.
  mScissorDirty = true;
  // A null rects pointer counts as no rectangles, so the loop runs once over the whole area.
  const uint32_t count = rects != nullptr ? rectCount : 0;
  for (uint32_t i = 0; i < (count == 0 ? 1 : count); ++i) {
    TRect part = area;
    if (count != 0) part.Intersect(area, rects[i]);
    // Empty after clipping, so there is nothing to clear for this rectangle.
    if (part.right <= part.left || part.bottom <= part.top) continue;
    if (part.left == 0 && part.top == 0 && part.right == int32_t(desc.width) &&
        part.bottom == int32_t(desc.height)) {
      // The whole target: the driver's fast clear.
      glDisable(GL_SCISSOR_TEST);
    } else {
      glEnable(GL_SCISSOR_TEST);
      glScissor(part.left, TargetRow(part.top, part.bottom - part.top), part.right - part.left,
                part.bottom - part.top);
    }
    glClear(mask);
  }
  return kDeviceOk;
}

// ---- Shaders and declarations -----------------------------------------------------------------

uint32_t TGlDevice::CreateVertexShader(const void* code, uint32_t byteSize,
                                       TDeviceShaderHandle* shader) {
  // Only the pointer and size are checked here. The text goes to the program cache, which gives
  // equal text the same id; on failure a null handle comes back.
  if (code == nullptr || byteSize == 0) {
    *shader = nullptr;
    return kDeviceInvalidCall;
  }
  *shader = std::make_shared<TGlShader>(true, mPrograms.SourceId(true, code, byteSize));
  return kDeviceOk;
}

uint32_t TGlDevice::CreatePixelShader(const void* code, uint32_t byteSize,
                                      TDeviceShaderHandle* shader) {
  if (code == nullptr || byteSize == 0) {
    *shader = nullptr;
    return kDeviceInvalidCall;
  }
  *shader = std::make_shared<TGlShader>(false, mPrograms.SourceId(false, code, byteSize));
  return kDeviceOk;
}

uint32_t TGlDevice::SetVertexShader(const TDeviceShaderHandle& shader) {
  auto* glShader = dynamic_cast<TGlShader*>(shader.get());
  // Null clears the shader. A pixel shader or an object from elsewhere is refused.
  if (shader && (glShader == nullptr || !glShader->IsVertex())) return kDeviceInvalidCall;
  mVertexShader = shader;
  return kDeviceOk;
}

uint32_t TGlDevice::SetPixelShader(const TDeviceShaderHandle& shader) {
  auto* glShader = dynamic_cast<TGlShader*>(shader.get());
  if (shader && (glShader == nullptr || glShader->IsVertex())) return kDeviceInvalidCall;
  mPixelShader = shader;
  return kDeviceOk;
}

uint32_t TGlDevice::SetVertexShaderConstantF(uint32_t startRegister, const float* data,
                                             uint32_t registerCount) {
  // With a limit of 32, start 30 with 3 registers reaches 33 and is refused whole, with nothing
  // copied.
  if (startRegister + registerCount > kGlVertexRegisters) return kDeviceInvalidCall;
  // Each register is four floats.
  std::memcpy(mVertexRegisters + startRegister * 4, data, registerCount * 4 * sizeof(float));
  // ApplyPipeline then sends the whole register array with the next shader draw, not just the
  // registers that changed.
  Bump(kRegisterGroup);
  return kDeviceOk;
}

uint32_t TGlDevice::SetPixelShaderConstantF(uint32_t startRegister, const float* data,
                                            uint32_t registerCount) {
  if (startRegister + registerCount > kGlPixelRegisters) return kDeviceInvalidCall;
  std::memcpy(mPixelRegisters + startRegister * 4, data, registerCount * 4 * sizeof(float));
  Bump(kRegisterGroup);
  return kDeviceOk;
}

uint32_t TGlDevice::CreateVertexDeclaration(const TDeviceVertexElement* elements,
                                            TDeviceVertexDeclarationHandle* declaration) {
  if (elements == nullptr) {
    *declaration = nullptr;
    return kDeviceInvalidCall;
  }
  auto made = std::make_shared<TGlDeclaration>();
  // Copies the elements up to the end marker (stream 0xFF). Any element on another stream refuses
  // the whole declaration.
  for (const TDeviceVertexElement* e = elements; e->stream != 0xFF; ++e) {
    if (e->stream != 0) {
      *declaration = nullptr;
      return kDeviceInvalidCall;  // one stream only
    }
    made->elements.push_back(*e);
  }
  *declaration = made;
  return kDeviceOk;
}

uint32_t TGlDevice::SetVertexDeclaration(const TDeviceVertexDeclarationHandle& declaration) {
  if (declaration && dynamic_cast<TGlDeclaration*>(declaration.get()) == nullptr) {
    return kDeviceInvalidCall;
  }
  mDeclaration = declaration;
  // A declaration replaces the fixed-function format. Clearing mFvf also changes ApplyLayout's
  // key.
  if (declaration) mFvf = 0;
  return kDeviceOk;
}

// Setting a format drops any declaration, so the two are never in force together. Only a changed
// format bumps the pipeline, because the fixed-function key reads its pretransformed and colour
// bits.
uint32_t TGlDevice::SetFVF(uint32_t vertexFormat) {
  if (mFvf != vertexFormat) Bump(kPipelineGroup);
  mFvf = vertexFormat;
  mDeclaration.reset();
  return kDeviceOk;
}

// ---- Drawing ------------------------------------------------------------------------------------

void TGlDevice::ApplyTargetState() {
  // Binding must come first, because a new origin or depth presence marks the viewport, scissor
  // and depth states sent below.
  BindTarget();
  if (mViewportDirty) {
    mViewportDirty = false;
    glViewport(mViewport.x, TargetRow(mViewport.y, mViewport.height), mViewport.width,
               mViewport.height);
    glDepthRange(mViewport.minZ, mViewport.maxZ);
  }
  if (mScissorDirty) {
    mScissorDirty = false;
    if (mRenderStates[RS(TDeviceRenderState::kScissorTestEnable)] != 0) {
      glEnable(GL_SCISSOR_TEST);
      // A scissor rectangle with its bottom above its top becomes zero rows, so nothing is drawn.
      const int32_t rows = std::max(mScissor.bottom - mScissor.top, 0);
      glScissor(mScissor.left, TargetRow(mScissor.top, rows),
                std::max(mScissor.right - mScissor.left, 0), rows);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
  if (mBlendDirty) {
    mBlendDirty = false;
    if (mRenderStates[RS(TDeviceRenderState::kAlphaBlendEnable)] != 0) {
      glEnable(GL_BLEND);
      const GLenum src = BlendFactor(mRenderStates[RS(TDeviceRenderState::kSrcBlend)]);
      const GLenum dst = BlendFactor(mRenderStates[RS(TDeviceRenderState::kDestBlend)]);
      const GLenum op = BlendEquation(mRenderStates[kBlendOpState]);
      // Separate alpha blending uses its own factors and blend op; otherwise colour and alpha
      // share them.
      if (mRenderStates[RS(TDeviceRenderState::kSeparateAlphaBlendEnable)] != 0) {
        glBlendFuncSeparate(src, dst,
                            BlendFactor(mRenderStates[RS(TDeviceRenderState::kSrcBlendAlpha)]),
                            BlendFactor(mRenderStates[RS(TDeviceRenderState::kDestBlendAlpha)]));
        glBlendEquationSeparate(op, BlendEquation(mRenderStates[kBlendOpAlphaState]));
      } else {
        glBlendFunc(src, dst);
        glBlendEquation(op);
      }
    } else {
      glDisable(GL_BLEND);
    }
  }
  if (mDepthDirty) {
    mDepthDirty = false;
    // A target without depth passes every fragment.
    if (mRenderStates[RS(TDeviceRenderState::kZEnable)] != 0 && mTargetHasDepth) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(CompareFunction(mRenderStates[RS(TDeviceRenderState::kZFunc)]));
      glDepthMask(mRenderStates[RS(TDeviceRenderState::kZWriteEnable)] != 0 ? GL_TRUE : GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
  if (mRasterDirty) {
    mRasterDirty = false;
    // Faces are judged as they appear on the target, rows down: the mode
    // names the winding that is culled.
    const uint32_t cull = mRenderStates[RS(TDeviceRenderState::kCullMode)];
    if (cull == DeviceValue(TDeviceCull::kClockwise) ||
        cull == DeviceValue(TDeviceCull::kCounterClockwise)) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(cull == DeviceValue(TDeviceCull::kClockwise) ? GL_CCW : GL_CW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const uint32_t fill = mRenderStates[RS(TDeviceRenderState::kFillMode)];
    // Point and wireframe apply to both faces; any other value fills.
    glPolygonMode(GL_FRONT_AND_BACK, fill == DeviceValue(TDeviceFillMode::kPoint)       ? GL_POINT
                                     : fill == DeviceValue(TDeviceFillMode::kWireframe) ? GL_LINE
                                                                                        : GL_FILL);
  }
}

// Picks the program for the draw: the shader pair when both shaders are set, or else a
// fixed-function variant keyed on the pipeline state and reused while the pipeline version is
// unchanged. Each program remembers the group versions it last received, so only groups bumped
// since then are sent. False when no program can be had, and the draw then fails.
bool TGlDevice::ApplyPipeline() {
  auto* vertex = static_cast<TGlShader*>(mVertexShader.get());
  auto* pixel = static_cast<TGlShader*>(mPixelShader.get());
  // A vertex shader without a pixel shader, or the other way round, falls back to fixed function
  // for both.
  const bool fixedFunction = vertex == nullptr || pixel == nullptr;
  TGlProgram* program = nullptr;
  if (!fixedFunction) {
    program = mPrograms.GetProgram(vertex->GetSourceId(), pixel->GetSourceId());
  } else if (mFixedVersion == mVersions[kPipelineGroup] && mFixedProgram != nullptr) {
    program = mFixedProgram;
  } else {
    // The variant for the pipeline choices now in force.
    TGlFixedKey key;
    key.pretransformed = (mFvf & kVertexFormatXyzRhw) != 0;
    // Pretransformed (XYZRHW) vertices are never lit, and specular needs lighting.
    key.lighting = mRenderStates[RS(TDeviceRenderState::kLighting)] != 0 && !key.pretransformed;
    key.hasColor = (mFvf & kVertexFormatDiffuse) != 0;
    key.specular = mRenderStates[RS(TDeviceRenderState::kSpecularEnable)] != 0 && key.lighting;
    key.flat =
        mRenderStates[RS(TDeviceRenderState::kShadeMode)] == DeviceValue(TDeviceShadeMode::kFlat);
    key.texture0 = mTextures[0] != nullptr;
    const uint32_t* stage = mStageStates[0];
    key.colorOp = stage[DeviceValue(TDeviceStageState::kColorOp)];
    key.colorArg1 = stage[DeviceValue(TDeviceStageState::kColorArg1)];
    key.colorArg2 = stage[DeviceValue(TDeviceStageState::kColorArg2)];
    key.alphaOp = stage[DeviceValue(TDeviceStageState::kAlphaOp)];
    key.alphaArg1 = stage[DeviceValue(TDeviceStageState::kAlphaArg1)];
    key.alphaArg2 = stage[DeviceValue(TDeviceStageState::kAlphaArg2)];
    // 8 is the always-pass compare, so a disabled alpha test and kAlways share one variant.
    key.alphaFunc = mRenderStates[RS(TDeviceRenderState::kAlphaTestEnable)] != 0
                        ? mRenderStates[RS(TDeviceRenderState::kAlphaFunc)]
                        : 8;
    program = mPrograms.GetFixedFunction(key);
    mFixedProgram = program;
    mFixedVersion = mVersions[kPipelineGroup];
  }
  if (program == nullptr) return false;
  if (program != mCurrentProgram) {
    glUseProgram(program->name);
    mCurrentProgram = program;
  }
  TGlProgram& p = *program;
  // For example, a 640-wide viewport gives 1/640 in x, which is half a pixel when clip space spans
  // 2 units over 640 pixels. The y value is negative because rows count down.
  if (p.sentVersion[kPipelineGroup] != mVersions[kPipelineGroup] ||
      p.sentVersion[kTransformGroup] != mVersions[kTransformGroup]) {
    // The half-pixel move, in clip units of the viewport.
    glUniform2f(p.halfPixel, 1.0f / float(std::max(mViewport.width, 1)),
                -1.0f / float(std::max(mViewport.height, 1)));
  }
  if (p.sentVersion[kPipelineGroup] != mVersions[kPipelineGroup]) {
    const bool alphaTest = mRenderStates[RS(TDeviceRenderState::kAlphaTestEnable)] != 0;
    glUniform1i(p.alphaFunc,
                alphaTest ? GLint(mRenderStates[RS(TDeviceRenderState::kAlphaFunc)]) : 8);
    // Only the low byte of the reference is used, and it is sent as a number from 0 to 255.
    glUniform1f(p.alphaRef, float(mRenderStates[RS(TDeviceRenderState::kAlphaRef)] & 0xFF));
  }
  // Register arrays that a program lacks have location -1 and are skipped.
  if (!fixedFunction && p.sentVersion[kRegisterGroup] != mVersions[kRegisterGroup]) {
    if (p.vertexRegisters >= 0) {
      glUniform4fv(p.vertexRegisters, GLsizei(kGlVertexRegisters), mVertexRegisters);
    }
    if (p.pixelRegisters >= 0) {
      glUniform4fv(p.pixelRegisters, GLsizei(kGlPixelRegisters), mPixelRegisters);
    }
  }
  if (fixedFunction) ApplyFixedFunctionUniforms(p);
  // All four group versions are marked as sent, so the next draw with this program sends only what
  // changes after now.
  for (int group = 0; group < 4; ++group) p.sentVersion[group] = mVersions[group];
  // Textures are bound after the program. Fixed function binds stage 0 only.
  ApplyTextures(fixedFunction);
  return true;
}

// Sends only the groups this program has not received at their current version. It runs before
// ApplyPipeline marks them as sent.
void TGlDevice::ApplyFixedFunctionUniforms(TGlProgram& p) {
  if (p.sentVersion[kTransformGroup] != mVersions[kTransformGroup]) {
    // Row-vector matrices sent as they are read as their transposes, so the
    // program multiplies matrix * vector.
    const TMat4 worldView = mWorld * mView;
    glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &worldView[0].x);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, &mProjection[0].x);
    float normal[9];
    // Normals use the inverse transpose of world-view, so non-uniform scales keep them
    // perpendicular to their surfaces.
    NormalMatrix(worldView, normal);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    // Sent with the transforms, because SetViewport bumps that group.
    glUniform4f(p.viewport, float(mViewport.x), float(mViewport.y), float(mViewport.width),
                float(mViewport.height));
  }
  if (p.sentVersion[kLightGroup] != mVersions[kLightGroup]) {
    const TColor ambient = Unpack(mRenderStates[RS(TDeviceRenderState::kAmbient)]);
    glUniform4f(p.ambient, ambient.r, ambient.g, ambient.b, ambient.a);
    const TColor* material[4] = {&mMaterial.diffuse, &mMaterial.ambient, &mMaterial.specular,
                                 &mMaterial.emissive};
    float materialValues[16];
    for (int k = 0; k < 4; ++k) {
      materialValues[k * 4 + 0] = material[k]->r;
      materialValues[k * 4 + 1] = material[k]->g;
      materialValues[k * 4 + 2] = material[k]->b;
      materialValues[k * 4 + 3] = material[k]->a;
    }
    glUniform4fv(p.material, 4, materialValues);
    glUniform1f(p.materialPower, mMaterial.power);
    // The arrays hold eight lights. Unused slots stay zero, and lightCount tells the program how
    // many are filled.
    GLint types[8] = {};
    float diffuse[32] = {}, specular[32] = {}, ambientLight[32] = {};
    float position[24] = {}, direction[24] = {}, attenuation[32] = {}, spot[24] = {};
    int count = 0;
    // Enabled lights fill slots in the order the container yields them. Once eight are filled, the
    // rest are skipped.
    for (const auto& entry : mLightEnabled) {
      if (!entry.second || count == 8) continue;
      const TDeviceLight& light = mLights[entry.first];
      types[count] = GLint(DeviceValue(light.type));
      const TColor* colours[3] = {&light.diffuse, &light.specular, &light.ambient};
      float* targets[3] = {diffuse, specular, ambientLight};
      for (int k = 0; k < 3; ++k) {
        targets[k][count * 4 + 0] = colours[k]->r;
        targets[k][count * 4 + 1] = colours[k]->g;
        targets[k][count * 4 + 2] = colours[k]->b;
        targets[k][count * 4 + 3] = colours[k]->a;
      }
      // Lights are given in world space and lit in view space.
      const TVec3 p3 = mView.TransformPoint(light.position);
      // A w of 0 turns the direction without the view's translation.
      const TVec4 d4 = mView.Transform(
          TVec4(light.direction.x, light.direction.y, light.direction.z, 0.0f));
      TVec3 d3(d4.x, d4.y, d4.z);
      NormalizeVector(d3);
      position[count * 3 + 0] = p3.x;
      position[count * 3 + 1] = p3.y;
      position[count * 3 + 2] = p3.z;
      direction[count * 3 + 0] = d3.x;
      direction[count * 3 + 1] = d3.y;
      direction[count * 3 + 2] = d3.z;
      attenuation[count * 4 + 0] = light.attenuation0;
      attenuation[count * 4 + 1] = light.attenuation1;
      attenuation[count * 4 + 2] = light.attenuation2;
      // The fourth attenuation slot carries the range.
      attenuation[count * 4 + 3] = light.range;
      // theta and phi are whole cone angles, and the program gets the cosines of their halves. For
      // example, a theta of pi/2 gives cos(pi/4), about 0.707.
      spot[count * 3 + 0] = std::cos(light.theta * 0.5f);
      spot[count * 3 + 1] = std::cos(light.phi * 0.5f);
      spot[count * 3 + 2] = light.falloff;
      ++count;
    }
    glUniform1i(p.lightCount, count);
    glUniform1iv(p.lightType, 8, types);
    glUniform4fv(p.lightDiffuse, 8, diffuse);
    glUniform4fv(p.lightSpecular, 8, specular);
    glUniform4fv(p.lightAmbient, 8, ambientLight);
    glUniform3fv(p.lightPosition, 8, position);
    glUniform3fv(p.lightDirection, 8, direction);
    glUniform4fv(p.lightAttenuation, 8, attenuation);
    glUniform3fv(p.lightSpot, 8, spot);
  }
  if (p.sentVersion[kPipelineGroup] != mVersions[kPipelineGroup]) {
    // The texture factor is a pipeline-group state, so it goes with the pipeline version.
    const TColor factor = Unpack(mRenderStates[RS(TDeviceRenderState::kTextureFactor)]);
    glUniform4f(p.factor, factor.r, factor.g, factor.b, factor.a);
  }
}

// Binds each stage's texture on its unit, uploading changed contents first, and sends changed
// sampler parameters to that stage's sampler object. Fixed function touches stage 0 only, so the
// dirty sampler bits of the other stages wait for a shader draw.
void TGlDevice::ApplyTextures(bool fixedFunction) {
  const uint32_t stages = fixedFunction ? 1 : kGlStages;
  for (uint32_t stage = 0; stage < stages; ++stage) {
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    if (TGlTextureStorage* storage = GetGlStorage(mTextures[stage].get())) {
      storage->Upload(&name);
      target = storage->GetTarget();
    }
    // Binding is skipped when name and target already match. A name deleted through
    // DeleteDeadObject was reset to 0 in the cache, so a name OpenGL hands out again is bound
    // afresh.
    if (name != mBoundTextures[stage] || target != mBoundTargets[stage]) {
      glActiveTexture(GL_TEXTURE0 + stage);
      // A unit that switches between 2D and cube targets unbinds the old target first, so it does
      // not keep a texture on both.
      if (mBoundTextures[stage] != 0 && mBoundTargets[stage] != target) {
        glBindTexture(mBoundTargets[stage], 0);
      }
      glBindTexture(target, name);
      mBoundTextures[stage] = name;
      mBoundTargets[stage] = target;
    }
    if (mSamplerDirty & (1u << stage)) {
      mSamplerDirty &= ~(1u << stage);
      const uint32_t* s = mSamplerStates[stage];
      const GLuint sampler = mSamplers[stage];
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S,
                          GLint(AddressMode(s[DeviceValue(TDeviceSamplerState::kAddressU)])));
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T,
                          GLint(AddressMode(s[DeviceValue(TDeviceSamplerState::kAddressV)])));
      glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                          s[DeviceValue(TDeviceSamplerState::kMagFilter)] >= 2 ? GL_LINEAR
                                                                               : GL_NEAREST);
      glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                          GLint(MinFilter(s[DeviceValue(TDeviceSamplerState::kMinFilter)],
                                          s[DeviceValue(TDeviceSamplerState::kMipFilter)])));
    }
  }
}

// Points the vertex attributes into the bound vertex buffer, either from the declaration or from
// the fixed-function format in its fixed order: position, normal, colour, texture coordinate. The
// key of format, stride and declaration skips the work when nothing changed.
void TGlDevice::ApplyLayout(uint32_t stride) {
  const auto key = std::make_tuple(mFvf, stride, static_cast<const void*>(mDeclaration.get()));
  if (key == mLayout) return;
  mLayout = key;
  // Attributes 0 to 3 are disabled first, so inputs a new layout lacks read the constant values
  // set next.
  for (GLuint attribute = 0; attribute < 4; ++attribute) glDisableVertexAttribArray(attribute);
  // Inputs a layout lacks read white colour and zero elsewhere.
  glVertexAttrib4f(kGlColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
  glVertexAttrib4f(kGlNormalAttribute, 0.0f, 0.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kGlTexCoordAttribute, 0.0f, 0.0f, 0.0f, 0.0f);
  glVertexAttrib4f(kGlPositionAttribute, 0.0f, 0.0f, 0.0f, 1.0f);
  auto enable = [&](GLuint attribute, GLint size, GLenum type, GLboolean normalise,
                    size_t offset) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, size, type, normalise, GLsizei(stride),
                          reinterpret_cast<const void*>(offset));
  };
  if (auto* declaration = static_cast<TGlDeclaration*>(mDeclaration.get())) {
    for (const TDeviceVertexElement& e : declaration->elements) {
      // Any type other than float2 is read as three floats.
      const GLint size = e.type == TDeviceDeclType::kFloat2 ? 2 : 3;
      switch (e.usage) {
        case TDeviceDeclUsage::kPosition: enable(kGlPositionAttribute, size, GL_FLOAT, GL_FALSE, e.offset); break;
        case TDeviceDeclUsage::kNormal: enable(kGlNormalAttribute, size, GL_FLOAT, GL_FALSE, e.offset); break;
        case TDeviceDeclUsage::kTexCoord:
          // Only the first set of texture coordinates is used, and other usages are ignored.
          if (e.usageIndex == 0) enable(kGlTexCoordAttribute, size, GL_FLOAT, GL_FALSE, e.offset);
          break;
        default:
          break;
      }
    }
    return;
  }
  size_t offset = 0;
  // XYZRHW positions are four floats and win over XYZ. For example, XYZ | DIFFUSE | TEX1 puts the
  // colour at byte 12 and the texture coordinate at byte 16 of a 24-byte vertex.
  if (mFvf & kVertexFormatXyzRhw) {
    enable(kGlPositionAttribute, 4, GL_FLOAT, GL_FALSE, offset);
    offset += 16;
  } else if (mFvf & kVertexFormatXyz) {
    enable(kGlPositionAttribute, 3, GL_FLOAT, GL_FALSE, offset);
    offset += 12;
  }
  if (mFvf & kVertexFormatNormal) {
    enable(kGlNormalAttribute, 3, GL_FLOAT, GL_FALSE, offset);
    offset += 12;
  }
  if (mFvf & kVertexFormatDiffuse) {
    // The packed colour's bytes are blue, green, red, alpha.
    enable(kGlColorAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset);
    offset += 4;
  }
  if (mFvf & kVertexFormatTex1) enable(kGlTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, offset);
}

// Copies the vertices into the stream buffer and returns the number of the first one. For example,
// data written at byte 4800 with a 24-byte stride is vertex 200.
GLint TGlDevice::StreamVertices(const void* data, size_t bytes, uint32_t stride) {
  // Each draw starts on a whole vertex of the stream, so the layout's
  // offsets stay those of the first vertex.
  bool switched = false;
  const size_t position = mVertexStream->Write(data, bytes, stride, &switched);
  // After a switch to another buffer, the layout key is reset to one no draw uses and applied
  // again, so the attribute pointers are given against the new buffer.
  if (switched) {
    // The attribute pointers name the buffer they were given with.
    mLayout = std::make_tuple(0u, 0u, nullptr);
    ApplyLayout(stride);
  }
  return GLint(position / stride);
}

// Returns the byte offset of the indices in the bound index buffer, which the draw passes as its
// index pointer.
size_t TGlDevice::StreamIndices(const void* data, size_t bytes) {
  bool switched = false;
  return mIndexStream->Write(data, bytes, 4, &switched);
}

uint32_t TGlDevice::DrawPrimitiveUP(TPrimitiveType type, uint32_t primitiveCount,
                                    const void* vertices, uint32_t stride) {
  // A null vertex pointer or a zero stride fails. Zero primitives, or a type that ElementCount
  // does not know, succeed without drawing.
  if (vertices == nullptr || stride == 0) return kDeviceInvalidCall;
  const uint32_t count = ElementCount(type, primitiveCount);
  if (primitiveCount == 0 || count == 0) return kDeviceOk;
  // The order matters. The target goes first, since binding can dirty depth, viewport and scissor.
  // The program and textures come next, then the layout, which StreamVertices may apply again.
  ApplyTargetState();
  if (!ApplyPipeline()) return kDeviceInvalidCall;
  ApplyLayout(stride);
  const GLint first = StreamVertices(vertices, size_t(count) * stride, stride);
  glDrawArrays(PrimitiveMode(type), first, GLsizei(count));
  return kDeviceOk;
}

uint32_t TGlDevice::DrawIndexedPrimitiveUP(TPrimitiveType type, uint32_t minIndex,
                                           uint32_t vertexCount, uint32_t primitiveCount,
                                           const void* indices, TDeviceFormat indexFormat,
                                           const void* vertices, uint32_t stride) {
  if (vertices == nullptr || indices == nullptr || stride == 0) return kDeviceInvalidCall;
  // Any index format other than 16-bit is read as 32-bit.
  const bool wide = indexFormat != TDeviceFormat::kIndex16;
  const uint32_t count = ElementCount(type, primitiveCount);
  if (primitiveCount == 0 || count == 0) return kDeviceOk;
  ApplyTargetState();
  if (!ApplyPipeline()) return kDeviceInvalidCall;
  ApplyLayout(stride);
  // Vertices 0 to minIndex + vertexCount - 1 are copied, and the stream's first vertex number
  // becomes the base vertex added to every index. For example, minIndex 10 with vertexCount 20
  // copies 30 vertices.
  const GLint first =
      StreamVertices(vertices, size_t(minIndex + vertexCount) * stride, stride);
  const size_t indexBytes = size_t(count) * (wide ? 4 : 2);
  const size_t indexOffset = StreamIndices(indices, indexBytes);
  glDrawElementsBaseVertex(PrimitiveMode(type), GLsizei(count),
                           wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(indexOffset), first);
  return kDeviceOk;
}

// ---- Targets and surfaces -----------------------------------------------------------------------

uint32_t TGlDevice::GetRenderTarget(uint32_t index, TDeviceSurfaceHandle* surface) {
  *surface = index == 0 ? mRenderTarget : nullptr;
  // Only target 0 exists, and having none set answers not found.
  return *surface ? kDeviceOk : kDeviceNotFound;
}

uint32_t TGlDevice::SetRenderTarget(uint32_t index, const TDeviceSurfaceHandle& surface) {
  // A null target is refused, so target 0 stays set once set. Depth surfaces are refused as colour
  // targets.
  if (index != 0 || !surface) return kDeviceInvalidCall;
  auto* target = dynamic_cast<TGlSurface*>(surface.get());
  TGlAttachment attachment;
  if (target == nullptr || !target->GetAttachment(&attachment) || attachment.depth) {
    return kDeviceInvalidCall;
  }
  mRenderTarget = surface;
  mTargetDirty = true;
  // The whole new target becomes the viewport and the scissor rectangle.
  mViewport = TDeviceViewport();
  mViewport.width = attachment.width;
  mViewport.height = attachment.height;
  mScissor.Set(0, 0, attachment.width, attachment.height);
  mViewportDirty = mScissorDirty = true;
  // The viewport change reaches the half-pixel and viewport uniforms through the transform group.
  Bump(kTransformGroup);
  return kDeviceOk;
}

uint32_t TGlDevice::GetDepthStencilSurface(TDeviceSurfaceHandle* surface) {
  *surface = mDepthStencil;
  return mDepthStencil ? kDeviceOk : kDeviceNotFound;
}

uint32_t TGlDevice::SetDepthStencilSurface(const TDeviceSurfaceHandle& surface) {
  // Null is allowed and means drawing without depth. Anything set must be a depth attachment from
  // this device.
  if (surface) {
    auto* depth = dynamic_cast<TGlSurface*>(surface.get());
    TGlAttachment attachment;
    if (depth == nullptr || !depth->GetAttachment(&attachment) || !attachment.depth) {
      return kDeviceInvalidCall;
    }
  }
  mDepthStencil = surface;
  mTargetDirty = true;
  return kDeviceOk;
}

// The multisample quality and the discard flag are ignored, and the sample count goes to the
// renderbuffer as given. A renderbuffer that was not made answers out of video memory.
uint32_t TGlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height,
                                              TDeviceFormat format, uint32_t multisampleType,
                                              uint32_t, bool, TDeviceSurfaceHandle* surface) {
  *surface = nullptr;
  const TGlFormat* entry = FindGlFormat(format);
  if (entry == nullptr || !entry->depth || width == 0 || height == 0) return kDeviceInvalidCall;
  auto made = std::make_shared<TGlRenderbufferSurface>(mDeferred, width, height, *entry,
                                                       int32_t(multisampleType),
                                                       kDeviceUsageDepthStencil);
  if (!made->Exists()) return kDeviceOutOfVideoMemory;
  *surface = made;
  return kDeviceOk;
}

uint32_t TGlDevice::GetBackBuffer(uint32_t, uint32_t index, TDeviceSurfaceHandle* surface) {
  *surface = index == 0 ? mBackBuffer : nullptr;
  return *surface ? kDeviceOk : kDeviceInvalidCall;
}

// Plain surfaces live only in memory, whatever pool is asked for, and they are what
// GetRenderTargetData copies into.
uint32_t TGlDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                TDeviceFormat format, TDevicePool pool,
                                                TDeviceSurfaceHandle* surface) {
  *surface = nullptr;
  const TGlFormat* entry = FindGlFormat(format);
  if (entry == nullptr || entry->depth || width == 0 || height == 0) return kDeviceInvalidCall;
  TDeviceSurfaceDesc desc;
  desc.format = format;
  desc.pool = pool;
  desc.width = width;
  desc.height = height;
  *surface = std::make_shared<TGlMemorySurface>(desc);
  return kDeviceOk;
}

// The destination must be a memory surface of the same size whose format has as many bytes per
// pixel as the source's. The pixels are read in the destination's format, with OpenGL converting.
uint32_t TGlDevice::GetRenderTargetData(const TDeviceSurfaceHandle& renderTarget,
                                        const TDeviceSurfaceHandle& destination) {
  auto* source = dynamic_cast<TGlSurface*>(renderTarget.get());
  auto* target = dynamic_cast<TGlMemorySurface*>(destination.get());
  if (source == nullptr || target == nullptr) return kDeviceInvalidCall;
  TDeviceSurfaceDesc from;
  TDeviceSurfaceDesc to;
  source->GetDesc(&from);
  target->GetDesc(&to);
  const TGlFormat* format = FindGlFormat(to.format);
  if (from.width != to.width || from.height != to.height || format == nullptr ||
      format->depth || DeviceFormatBytes(from.format) != format->bytesPerPixel) {
    return kDeviceInvalidCall;
  }
  TGlAttachment attachment;
  // The window is read from its back buffer and flipped to top row first.
  if (source->GetAttachment(&attachment) && attachment.kind == TGlObjectKind::kWindow) {
    ReadWindowPixels(attachment.width, attachment.height, format->pixelFormat, format->pixelType,
                     format->bytesPerPixel, target->GetPitch(), target->GetBytes().data());
    return kDeviceOk;
  }
  int32_t width = 0;
  int32_t height = 0;
  const GLuint framebuffer = ResolvedFramebuffer(source, &width, &height);
  if (framebuffer == 0) return kDeviceInvalidCall;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // Offscreen targets are already top row first, so rows are read as they lie. The row length
  // keeps the destination's pitch.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, target->GetPitch() / format->bytesPerPixel);
  glReadPixels(0, 0, width, height, format->pixelFormat, format->pixelType,
               target->GetBytes().data());
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  mTargetDirty = true;
  return kDeviceOk;
}

// ---- Textures and queries -------------------------------------------------------------------------

uint32_t TGlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                  uint32_t usage, TDeviceFormat format, TDevicePool pool,
                                  TDeviceTextureHandle* texture) {
  *texture = nullptr;
  const TGlFormat* entry = FindGlFormat(format);
  if (entry == nullptr || entry->depth || width == 0 || height == 0) return kDeviceInvalidCall;
  // Render-target textures need a renderable format, the default pool and the owner thread,
  // because their OpenGL name is checked right away. Other textures may be made on any thread.
  const bool renderTarget = (usage & kDeviceUsageRenderTarget) != 0;
  if (renderTarget && (!entry->renderable || pool != TDevicePool::kDefault || !OwnerThread())) {
    return kDeviceInvalidCall;
  }
  auto made = std::make_shared<TGlTexture>(mDeferred, width, height, levels, usage, *entry, pool);
  if (renderTarget && made->GetStorage().GetName() == 0) return kDeviceOutOfVideoMemory;
  *texture = made;
  return kDeviceOk;
}

uint32_t TGlDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                      TDeviceFormat format, TDevicePool pool,
                                      TDeviceCubeTextureHandle* texture) {
  *texture = nullptr;
  const TGlFormat* entry = FindGlFormat(format);
  // Cube textures cannot be render targets on this device.
  if (entry == nullptr || entry->depth || edge == 0 || (usage & kDeviceUsageRenderTarget) != 0) {
    return kDeviceInvalidCall;
  }
  *texture = std::make_shared<TGlCubeTexture>(mDeferred, edge, levels, usage, *entry, pool);
  return kDeviceOk;
}

uint32_t TGlDevice::CreateQuery(TDeviceQueryType, TDeviceQueryHandle* query) {
  // OpenGL keeps no resource-manager statistics.
  *query = nullptr;
  return kDeviceNotAvailable;
}

// ---- Cursor ----------------------------------------------------------------------------------------

void TGlDevice::SetCursorPosition(int32_t x, int32_t y, uint32_t) {
  // Needs a window and a back buffer to scale from.
  if (mWindow == nullptr || mBackBufferWidth <= 0 || mBackBufferHeight <= 0) return;
  int windowWidth = 0;
  int windowHeight = 0;
  // For example, a 1280x720 back buffer in a 640x360 window puts pixel (100, 50) at window point
  // (50, 25). The 64-bit products keep large coordinates from overflowing.
  SDL_GetWindowSize(mWindow, &windowWidth, &windowHeight);
  // The back buffer is stretched over the window.
  SDL_WarpMouseInWindow(mWindow, int(int64_t(x) * windowWidth / mBackBufferWidth),
                        int(int64_t(y) * windowHeight / mBackBufferHeight));
}

// Builds an SDL colour cursor from a read-only lock of the image and makes it current before
// freeing the old one. Any failure leaves the old cursor in place.
uint32_t TGlDevice::SetCursorProperties(uint32_t hotSpotX, uint32_t hotSpotY,
                                        const TDeviceSurfaceHandle& image) {
  SDL_Cursor* cursor = nullptr;
  if (image) {
    TDeviceSurfaceDesc desc;
    image->GetDesc(&desc);
    // The hot spot must lie inside the image.
    if (desc.format != TDeviceFormat::kA8R8G8B8 || hotSpotX >= desc.width ||
        hotSpotY >= desc.height) {
      return kDeviceInvalidCall;
    }
    TDeviceLockedRect locked;
    if (image->LockRect(&locked, nullptr, kDeviceLockReadOnly) != kDeviceOk) {
      return kDeviceInvalidCall;
    }
    // SDL's ARGB8888 matches A8R8G8B8's layout, so the locked bits are used in place with the
    // lock's pitch.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        locked.bits, int(desc.width), int(desc.height), 32, locked.pitch,
        SDL_PIXELFORMAT_ARGB8888);
    if (picture != nullptr) {
      cursor = SDL_CreateColorCursor(picture, int(hotSpotX), int(hotSpotY));
      SDL_FreeSurface(picture);
    }
    // The SDL surface that pointed at the locked memory is already freed when the lock is
    // released.
    image->UnlockRect();
    if (cursor == nullptr) return kDeviceInvalidCall;
  }
  // The old cursor is freed only after the new one is current.
  SDL_SetCursor(cursor != nullptr ? cursor : SDL_GetDefaultCursor());
  if (mCursor != nullptr) SDL_FreeCursor(mCursor);
  mCursor = cursor;
  return kDeviceOk;
}

}  // namespace TL50
