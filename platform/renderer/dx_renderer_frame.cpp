// Frames, render-target passes, viewports and scissor rectangles in the
// engine's pixel space, the 2D projection, transforms, depth clears, filled
// rectangles and the frame capture.
#include <algorithm>
#include <vector>

#include "core/base/debug_log.h"
#include "core/render/renderer.h"
#include "platform/renderer/dx_check.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "core/asset/kind_cast.h"
#include "core/texture/surface_texture.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace TL50 {

namespace {

// A viewport over the full depth range, 0 to 1; ClearDepth puts the caller's range in its place.
TDeviceViewport ToDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  TDeviceViewport viewport;
  viewport.x = x;
  viewport.y = y;
  viewport.width = width;
  viewport.height = height;
  viewport.minZ = 0.0f;
  viewport.maxZ = 1.0f;
  return viewport;
}

// The platform's storage behind a surface texture, or null.
TDxTextureData* DxDataOf(const TTextureHandle& texture) {
  // Null for an empty handle, for a texture that is not a surface texture, and for a surface whose
  // data is not the platform's.
  std::shared_ptr<TSurfaceTexture> surface = KindCast<TSurfaceTexture>(texture);
  return surface ? dynamic_cast<TDxTextureData*>(surface->GetData()) : nullptr;
}

// With no renderer the output counts as the screen, so the display offset applies.
bool RenderingToScreen() {
  TRenderer* renderer = TRenderer::GetInstance();
  return renderer == nullptr || renderer->IsRenderingToScreen();
}

// Keeps a copy of the desired state and writes it back when it goes.
class TDesiredStateScope {
 public:
  // FillRect holds one while it sets texture, blend and depth state, so the caller's desired state
  // comes back by whichever path FillRect returns.
  TDesiredStateScope(TRenderState& desired) : mDesired(desired), mSaved(desired) {}
  ~TDesiredStateScope() { mDesired = mSaved; }

 private:
  TRenderState& mDesired;
  TRenderState mSaved;
};

}  // namespace

// ---- Frames ----------------------------------------------------------------------

bool TDxRendererImpl::BeginDraw() {
  TGraphicsDevice* device = GetGraphicsDevice();
  // No scene begins while the device is lost; the flag stays set until a kDeviceReset event.
  if (device == nullptr || mDeviceLost) return false;
  const uint32_t result = device->BeginScene();
  if (result == kDeviceOk) return true;
  // Only a lost device sets the flag; any other failure is logged and the frame is refused.
  if (result == kDeviceLost) {
    WriteLogLine("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene");
    mDeviceLost = true;
    return false;
  }
  DX_CHECK(result);
  return false;
}

// The argument is not used here.
void TDxRendererImpl::EndDraw(int32_t) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  DX_CHECK(device->EndScene());
  TRenderer* renderer = TRenderer::GetInstance();
  // A pending capture is taken once the scene has ended, from the finished back buffer.
  if (renderer != nullptr && renderer->GetCaptureTexture()) CaptureFrame(*device);
}

// Copies the back buffer into the renderer's capture texture. It goes through a system-memory
// copy, cropped at the display offset to the texture's size, with any part beyond the back buffer
// left zero, and is then written into the texture. A finished capture clears the renderer's
// request; the early returns keep it.
void TDxRendererImpl::CaptureFrame(TGraphicsDevice& device) {
  TRenderer* renderer = TRenderer::GetInstance();
  const TTextureHandle texture = renderer->GetCaptureTexture();
  TDxTextureData* data = DxDataOf(texture);
  TDeviceSurfaceHandle textureSurface = data != nullptr ? data->GetSurfaceLevel() : nullptr;
  // Returns with the request still set, so the next frame's end tries again.
  if (!textureSurface) {
    WriteLogLine("Error getting the DX surface for a capture texture!");
    return;
  }
  TDeviceSurfaceHandle backBuffer;
  const uint32_t result = device.GetBackBuffer(0, 0, &backBuffer);
  if (!DX_CHECK(result) || !backBuffer) {
    WriteLogLine("Failed to get a back buffer surface from DirectX");
  } else {
    const int32_t width = texture->GetWidth();
    const int32_t height = texture->GetHeight();
    TDeviceSurfaceDesc backDesc;
    backBuffer->GetDesc(&backDesc);
    TDeviceSurfaceHandle copy;
    if (!DX_CHECK(device.CreateOffscreenPlainSurface(backDesc.width, backDesc.height,
                                                      backDesc.format, TDevicePool::kSystemMemory,
                                                      &copy)) ||
        !copy) {
      return;  // tried again at the next frame's end
    }
    DX_CHECK(device.GetRenderTargetData(backBuffer, copy));
    backBuffer.reset();

    // The frame starts at the display offset (the bars of a letterboxed
    // display are not part of it), and a capture is opaque.
    std::vector<uint32_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0u);
    const TPoint offset = RenderingToScreen() ? mDisplay->GetDisplayOffset() : TPoint(0, 0);
    // The offset and size are clamped to the back buffer. Example: with a 1024 x 768 back buffer,
    // an offset of (112, 84) and an 800 x 600 texture, the copy takes 800 columns and 600 rows
    // from (112, 84). With a 1000 x 700 texture it takes 912 columns and 684 rows, and the rest
    // stays zero.
    const int32_t left = std::clamp(offset.x, 0, int32_t(backDesc.width));
    const int32_t top = std::clamp(offset.y, 0, int32_t(backDesc.height));
    const int32_t columns = std::min(width, int32_t(backDesc.width) - left);
    const int32_t rows = std::min(height, int32_t(backDesc.height) - top);
    TDeviceLockedRect locked;
    if (DX_CHECK(copy->LockRect(&locked, nullptr, kDeviceLockReadOnly))) {
      if (columns > 0 && rows > 0) {
        // Bytes per pixel come from the pitch: a pitch of 4096 over a width of 1024 gives 4. The
        // width is taken as at least 1 so the division never divides by zero.
        const int32_t bytes = locked.pitch / int32_t(std::max(backDesc.width, 1u));
        TDeviceLockedRect from = locked;
        from.bits = static_cast<uint8_t*>(locked.bits) + size_t(top) * size_t(locked.pitch) +
                    size_t(left) * size_t(bytes);
        std::vector<uint32_t> part(size_t(columns) * size_t(rows), 0u);
        ExtractSurface(backDesc.format, columns, rows, false, part.data(), from);
        // Rows of the cropped part are laid at the texture's width, so a narrower part leaves the
        // right end of each row zero.
        for (int32_t y = 0; y < rows; ++y) {
          std::copy_n(part.data() + size_t(y) * size_t(columns), size_t(columns),
                      pixels.data() + size_t(y) * size_t(width));
        }
      }
      DX_CHECK(copy->UnlockRect());
    }
    copy.reset();

    TDeviceSurfaceDesc textureDesc;
    textureSurface->GetDesc(&textureDesc);
    if (DX_CHECK(textureSurface->LockRect(&locked, nullptr, 0))) {
      CopyPixelsToSurface(locked, textureDesc, width, height, true, pixels.data());
      DX_CHECK(textureSurface->UnlockRect());
    }
  }
  textureSurface.reset();
  // The request is served; the next frame's end captures nothing.
  renderer->SetCaptureTexture(nullptr);
}

// ---- Render-target passes ----------------------------------------------------------

bool TDxRendererImpl::BeginRenderTarget(const TTextureHandle& texture) {
  // Starts a pass that draws into a render-target texture, and begins its scene. The back buffer
  // is saved for EndRenderTarget, and the target rectangle and viewport take the texture's size.
  // On failure, everything is put back.
  TDxTextureData* data = DxDataOf(texture);
  // Only surface textures made with the render-target flag qualify; anything else returns false
  // with nothing changed.
  if (data == nullptr || !data->HasFlag(kTextureRenderTarget)) return false;
  const int32_t surfaceWidth = data->surfaceWidth;
  const int32_t surfaceHeight = data->surfaceHeight;
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) {
    WriteLogLine("BeginRenderTarget called with no D3D device active.");
    return false;
  }
  TRenderer* renderer = TRenderer::GetInstance();
  if (!DX_CHECK(device->GetRenderTarget(0, &mSavedBackBuffer))) return false;
  TDeviceSurfaceHandle surface = data->GetSurfaceLevel();
  if (!surface) {
    // Passes an invalid-call result through DX_CHECK only so that the failure is logged.
    DX_CHECK(kDeviceInvalidCall);
    mSavedBackBuffer.reset();
    return false;
  }
  const int32_t width = texture->GetWidth();
  const int32_t height = texture->GetHeight();
  mSavedTargetRect = mTargetRect;
  mTargetRect.right = width;
  mTargetRect.bottom = height;
  // Pushed here and popped by EndRenderTarget or by the failure path below.
  renderer->PushViewport(TRect(0, 0, width, height));

  // A depth buffer of its own when the target is larger than its image, the
  // back buffer is multisampled, or the screen's depth buffer is smaller
  // than the target.
  TDeviceSurfaceHandle screenDepth;
  device->GetDepthStencilSurface(&screenDepth);
  TDeviceSurfaceDesc depthDesc;
  const bool depthTooSmall =
      screenDepth && screenDepth->GetDesc(&depthDesc) == kDeviceOk &&
      (int32_t(depthDesc.width) < surfaceWidth || int32_t(depthDesc.height) < surfaceHeight);
  if (surfaceWidth > width || surfaceHeight > height || mDisplay->GetMultisample() != 0 ||
      depthTooSmall) {
    // The screen's depth surface is saved only when a depth surface of the pass's own is to
    // replace it, so the depth surface is restored only then.
    mSavedDepthStencil = screenDepth;
    TDeviceSurfaceHandle depth;
    // kD16 is tried first and kD32 when that fails; with neither, the screen's depth surface stays
    // set.
    if (!DX_CHECK(device->CreateDepthStencilSurface(uint32_t(surfaceWidth),
                                                     uint32_t(surfaceHeight), TDeviceFormat::kD16,
                                                     0, 0, true, &depth)) ||
        !depth) {
      DX_CHECK(device->CreateDepthStencilSurface(uint32_t(surfaceWidth), uint32_t(surfaceHeight),
                                                 TDeviceFormat::kD32, 0, 0, true, &depth));
    }
    if (depth) DX_CHECK(device->SetDepthStencilSurface(depth));
  }
  screenDepth.reset();
  DX_CHECK(device->SetRenderTarget(0, surface));
  // The device reset its viewport with the new target.
  renderer->SetViewport(TRect(0, 0, width, height));
  surface.reset();
  // BeginDraw fails when the device is lost or the scene cannot begin.
  if (BeginDraw()) return true;

  // A pass that cannot begin leaves nothing of itself behind: target,
  // viewport, target rectangle and depth surface as they were.
  if (mSavedDepthStencil) {
    DX_CHECK(device->SetDepthStencilSurface(mSavedDepthStencil));
    mSavedDepthStencil.reset();
  }
  if (mSavedBackBuffer) {
    DX_CHECK(device->SetRenderTarget(0, mSavedBackBuffer));
    mSavedBackBuffer.reset();
  }
  mTargetRect = mSavedTargetRect;
  renderer->PopViewport();
  return false;
}

void TDxRendererImpl::EndRenderTarget() {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) {
    WriteLogLine("EndRenderTarget called with no D3D device active.");
    return;
  }
  // Ends the scene that BeginRenderTarget began.
  EndDraw(1);
  if (mSavedDepthStencil) {
    DX_CHECK(device->SetDepthStencilSurface(mSavedDepthStencil));
    mSavedDepthStencil.reset();
  }
  if (mSavedBackBuffer) {
    DX_CHECK(device->SetRenderTarget(0, mSavedBackBuffer));
    mSavedBackBuffer.reset();
  }
  // The target rectangle returns to what BeginRenderTarget saved; the viewport stack is popped
  // only when a renderer exists.
  mTargetRect = mSavedTargetRect;
  if (TRenderer* renderer = TRenderer::GetInstance()) renderer->PopViewport();
}

// ---- Viewports, scissor, projection ------------------------------------------------------

void TDxRendererImpl::SetScreenSize(int32_t width, int32_t height) {
  // The target rectangle becomes the screen size, and the viewport covers it.
  mTargetRect.Set(0, 0, width, height);
  SetViewport(0, 0, width, height);
}

uint32_t TDxRendererImpl::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (GetGraphicsDevice() == nullptr) return kDeviceInvalidCall;
  const TRect previous = mViewport;
  mViewport.Set(left, top, right, bottom);
  const uint32_t result = ApplyViewport(mViewport, mTargetRect);
  // A viewport the device refuses is not recorded: mViewport goes back to the previous one, and
  // the result is returned either way.
  if (!DX_CHECK(result)) mViewport = previous;
  return result;
}

// Clips the viewport to the target and moves it by the display offset when drawing to screen. For
// an embedded display it also scales the viewport and keeps it inside the client area. Example: on
// a target 800 wide, a left of -10 and a right of 900 give left 0 and width 800; a left of 850
// becomes 799 with width 1.
uint32_t TDxRendererImpl::ApplyViewport(const TRect& r, const TRect& t) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return kDeviceInvalidCall;
  const TPoint offset = RenderingToScreen() ? mDisplay->GetDisplayOffset() : TPoint(0, 0);
  const int32_t targetWidth = t.right - t.left;
  const int32_t targetHeight = t.bottom - t.top;
  int32_t left = std::max(r.left, 0);
  int32_t top = std::max(r.top, 0);
  if (left >= targetWidth) left = targetWidth - 1;
  if (top >= targetHeight) top = targetHeight - 1;
  int32_t right = std::min(r.right, targetWidth);
  int32_t bottom = std::min(r.bottom, targetHeight);
  // A viewport reversed by clipping collapses to zero size rather than a negative one.
  right = std::max(right, left);
  bottom = std::max(bottom, top);
  int32_t x = left + offset.x;
  int32_t y = top + offset.y;
  int32_t width = right - left;
  int32_t height = bottom - top;
  if (mDisplay->IsEmbedded()) {
    const float scale = mDisplay->GetDisplayScale();
    // Rounded to the nearest pixel: at a scale of 1.5, a width of 101 becomes 152.
    auto scaled = [scale](int32_t v) { return int32_t(uint32_t(float(uint32_t(v)) * scale + 0.5f)); };
    x = scaled(x);
    y = scaled(y);
    width = scaled(width);
    height = scaled(height);
    if (scale != 0.0f) {
      int32_t clientWidth = 0;
      int32_t clientHeight = 0;
      mDisplay->GetClientSize(&clientWidth, &clientHeight);
      // Compared in unscaled units. At scale 2, with x 0, width 1700 and a client 800 wide, 850
      // exceeds 800, so the width becomes 1600.
      if (float(clientWidth) < float(x + width) / scale) {
        width = int32_t(float(clientWidth) * scale + 0.5f) - x;
      }
      if (float(clientHeight) < float(y + height) / scale) {
        height = int32_t(float(clientHeight) * scale + 0.5f) - y;
      }
    }
  }
  return device->SetViewport(ToDeviceViewport(x, y, width, height));
}

void TDxRendererImpl::SetScissorRect(const TRect& rect) {
  // Kept without the offset, and kept even when there is no device.
  mScissor = rect;
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  const TPoint offset = RenderingToScreen() ? mDisplay->GetDisplayOffset() : TPoint(0, 0);
  DX_CHECK(device->SetScissorRect(TRect(rect.left + offset.x, rect.top + offset.y,
                                        rect.right + offset.x, rect.bottom + offset.y)));
  const TRect& t = mTargetRect;
  // The test is on only when the rectangle cuts into the target on some side. With a target of (0,
  // 0, 800, 600), the rectangle (0, 0, 800, 600) leaves it off, and (0, 0, 800, 599) turns it on.
  const bool smaller = rect.left > t.left || rect.right < t.right || rect.top > t.top ||
                       rect.bottom < t.bottom;
  SetRenderStateCached(TDeviceRenderState::kScissorTestEnable, smaller ? 1 : 0);
}

void TDxRendererImpl::ClearDepth(float depth) {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  TDeviceViewport saved;
  device->GetViewport(&saved);
  // The clear runs under a viewport spanning the whole target with the caller's depth range, and
  // the caller's viewport is set back after it.
  TDeviceViewport whole = ToDeviceViewport(0, 0, mTargetRect.right - mTargetRect.left,
                                           mTargetRect.bottom - mTargetRect.top);
  whole.minZ = saved.minZ;
  whole.maxZ = saved.maxZ;
  device->SetViewport(whole);
  DX_CHECK(device->Clear(0, nullptr, kDeviceClearZBuffer, 0, depth, 0));
  device->SetViewport(saved);
}

void TDxRendererImpl::Set2dProjection(float nearZ, float farZ) {
  const TRect& v = mViewport;
  const TRect& t = mTargetRect;
  // Where the viewport reaches past the target, the projection starts inside it. Example: a
  // viewport of (-20, 0, 820, 600) on a target of (0, 0, 800, 600) gives left 20, right 820, top 0
  // and bottom 600.
  const float l = v.left < t.left ? float(t.left - v.left) : 0.0f;
  const float tp = v.top < t.top ? float(t.top - v.top) : 0.0f;
  const float r = v.right > t.right ? float(t.right - v.left) : float(v.right - v.left);
  const float b = v.bottom > t.bottom ? float(t.bottom - v.top) : float(v.bottom - v.top);
  // Pixel coordinates of the viewport, moved by the half pixel that puts
  // texel centres on pixel centres.
  TMat4 projection;
  // Bottom is passed before top, so y grows downwards as in pixel space.
  projection.SetOrtho(l + 0.5f, r + 0.5f, b + 0.5f, tp + 0.5f, nearZ, farZ);
  SetProjectionMatrix(projection);
}

void TDxRendererImpl::SetWorldMatrix(const TMat4& matrix) {
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    DX_CHECK(device->SetTransform(TDeviceTransform::kWorld, matrix));
  }
}

void TDxRendererImpl::SetViewMatrix(const TMat4& matrix) {
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    DX_CHECK(device->SetTransform(TDeviceTransform::kView, matrix));
  }
}

void TDxRendererImpl::SetProjectionMatrix(const TMat4& matrix) {
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    DX_CHECK(device->SetTransform(TDeviceTransform::kProjection, matrix));
  }
}

void TDxRendererImpl::GetWorldMatrix(TMat4& matrix) {
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    DX_CHECK(device->GetTransform(TDeviceTransform::kWorld, &matrix));
  }
}

void TDxRendererImpl::GetViewMatrix(TMat4& matrix) {
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    DX_CHECK(device->GetTransform(TDeviceTransform::kView, &matrix));
  }
}

void TDxRendererImpl::GetProjectionMatrix(TMat4& matrix) {
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    DX_CHECK(device->GetTransform(TDeviceTransform::kProjection, &matrix));
  }
}

// ---- Filled rectangles ---------------------------------------------------------------------

void TDxRendererImpl::FillRect(const TRect& rect, const TColor& color,
                               const TTextureHandle& texture) {
  // Compared unsigned, so an empty rectangle, or one with a negative left or top against a
  // non-negative right or bottom, draws nothing.
  if (uint32_t(rect.left) >= uint32_t(rect.right) || uint32_t(rect.top) >= uint32_t(rect.bottom)) {
    return;
  }
  if (texture) {
    // The colour goes into the texture's pixels.
    const uint32_t packed = TPackedColor(color).argb;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // Each row from top to bottom gets the packed colour from left to right, stepping by the pitch
    // the lock returns; a texture that cannot be locked is left as it is.
    if (texture->Lock(&pixels, &pitch, kLockReadWrite)) {
      for (int32_t y = rect.top; y < rect.bottom; ++y) {
        std::fill_n(pixels + size_t(y) * size_t(pitch) + size_t(rect.left),
                    size_t(rect.right - rect.left), packed);
      }
      texture->Unlock();
    }
    return;
  }

  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr) return;
  TRect r = rect;
  // On an embedded display the rectangle is scaled to the screen, with truncation rather than
  // rounding.
  if (mDisplay->IsEmbedded() && RenderingToScreen()) {
    const float scale = mDisplay->GetDisplayScale();
    r.Set(int32_t(float(r.left) * scale), int32_t(float(r.top) * scale),
          int32_t(float(r.right) * scale), int32_t(float(r.bottom) * scale));
  }
  TDesiredStateScope keep(mDesired);
  // A frame is begun here only when none is open, and only then ended at the end; when that frame
  // cannot begin, nothing is drawn.
  const bool beganFrame = !renderer->IsDrawing();
  if (beganFrame && !renderer->BeginDraw()) return;
  TMat4 world;
  TMat4 view;
  TMat4 projection;
  // 3D is left for the 2D quad: its matrices are read first and set again through the renderer
  // afterwards.
  const bool left3d = renderer->IsIn3d();
  if (left3d) {
    GetWorldMatrix(world);
    GetViewMatrix(view);
    GetProjectionMatrix(projection);
    renderer->End3d();
  }
  const float savedScale = mDisplay->GetDisplayScale();
  const bool unscaled = !RenderingToScreen();
  // Off-screen targets are drawn at scale 1, and the display scale is restored afterwards.
  if (unscaled) mDisplay->SetDisplayScale(1.0f);
  const bool began2d = !renderer->IsIn2d();
  if (began2d) renderer->Begin2d();

  const uint32_t packed = TPackedColor(color).argb;
  // The 2D projection counts pixels from the viewport's corner, so the corners are moved by its
  // top-left to stay where they are in the target.
  const float dx = float(mViewport.left);
  const float dy = float(mViewport.top);
  const float corners[4][4] = {{float(r.left), float(r.top), 0.0f, 0.0f},
                               {float(r.right), float(r.top), 1.0f, 0.0f},
                               {float(r.right), float(r.bottom), 1.0f, 1.0f},
                               {float(r.left), float(r.bottom), 0.0f, 1.0f}};
  TSpriteVertex quad[4];
  for (int k = 0; k < 4; ++k) {
    quad[k].position = TVec3(corners[k][0] - dx, corners[k][1] - dy, 0.0f);
    quad[k].color = packed;
    quad[k].texCoord = TVec2(corners[k][2], corners[k][3]);
  }
  // These settings change mDesired, which keep restores when FillRect returns.
  SetTexture(nullptr);
  SetBlendMode(5);
  SetAlphaTest(0);
  SetDepthWrite(false);
  SetDepthTest(false);
  DrawVertices(kTriangleFan, TVertexArray::FromSpriteVertices(quad, 4));

  // Undone in the reverse order of the set-up above.
  if (began2d) renderer->End2d();
  if (unscaled) mDisplay->SetDisplayScale(savedScale);
  if (left3d) {
    renderer->Begin3d();
    renderer->SetViewMatrix(view);
    renderer->SetWorldMatrix(world);
    renderer->SetProjectionMatrix(projection);
  }
  if (beganFrame) renderer->EndDraw(1);
}

}  // namespace TL50
