// The device life cycle (construction, device events with the loader's pause
// and the normalisation cube map, destruction), the cursor, options and the
// resource statistics.
#include <vector>

#include "core/asset/loader.h"
#include "core/base/debug_log.h"
#include "core/file/asset_map.h"
#include "core/render/renderer.h"
#include "core/settings/global_settings.h"
#include "platform/renderer/dx_check.h"
#include "platform/renderer/dx_renderer_impl.h"
#include "core/texture/surface_texture.h"
#include "platform/texture/cursor_texture.h"
#include "platform/texture/texture_formats.h"
#include "platform/renderer/normalize_cube_faces.h"

namespace TL50 {

namespace {

// The one live renderer implementation. The constructor sets it, and the destructor clears it only
// when it still names that same instance, so an earlier instance going away does not clear a later
// one.
TDxRendererImpl* gInstance = nullptr;

}  // namespace

TDxRendererImpl::TDxRendererImpl(std::unique_ptr<IRendererDisplay> display)
    : mDisplay(std::move(display)) {
  gInstance = this;
  // Starts with no cached device state, so the first draws set every state they use.
  InvalidateStateCache();
}

TDxRendererImpl::~TDxRendererImpl() {
  mQuery.reset();
  // A device lost before destruction may still hold the loader paused; the pause is given back
  // here so the loader does not stay stopped.
  if (mLoaderPaused) {
    ResumeLoader();
    mLoaderPaused = false;
  }
  mSavedBackBuffer.reset();
  mSavedDepthStencil.reset();
  mCubeMap.reset();
  if (gInstance == this) gInstance = nullptr;
}

TDxRendererImpl* TDxRendererImpl::GetInstance() { return gInstance; }

// ---- Device events -----------------------------------------------------------------

void TDxRendererImpl::HandleDeviceEvent(TDeviceEvent event) {
  // The event before this one decides two cases. The cube map is rebuilt only when a reset is
  // followed by its done event, and a run of lost events pauses the loader only once.
  const TDeviceEvent previous = mLastEvent;
  // A reset ends the pause taken when the device was lost.
  if (event == TDeviceEvent::kDeviceReset && mLoaderPaused) {
    mLoaderPaused = false;
    ResumeLoader();
  }
  if (previous == TDeviceEvent::kDeviceReset && event == TDeviceEvent::kDeviceResetDone &&
      !mCubeMap) {
    BuildCubeMap();
  } else if (event == TDeviceEvent::kDeviceDestroyed) {
    mQuery.reset();
  } else if (event == TDeviceEvent::kDeviceLost && previous != TDeviceEvent::kDeviceLost) {
    mQuery.reset();
    if (!mLoaderPaused) {
      PauseLoader();
      mLoaderPaused = true;
    }
  }
  // Recorded before the reset's early return below, so the next kDeviceResetDone sees kDeviceReset
  // as the event before it.
  mLastEvent = event;

  if (event == TDeviceEvent::kDeviceReset) {
    // Drawing goes on after a reset.
    mDeviceLost = false;
    const TRect target = mTargetRect;
    SetViewport(0, 0, target.right - target.left, target.bottom - target.top);
    // Each light index the desired state lists is switched off on the reset device.
    if (TGraphicsDevice* device = GetGraphicsDevice()) {
      for (size_t index = 0; index < mDesired.lights.size(); ++index) {
        DX_CHECK(device->LightEnable(uint32_t(index), false));
      }
    }
    // The record of applied state and the state cache are both cleared, so the next ApplyState
    // does not skip states the reset device may no longer hold.
    mApplied.Reset();
    InvalidateStateCache();
    return;
  }
  // Created, destroyed and lost all drop the saved back buffer. Destroyed and lost drop the cube
  // map too, which a later reset-and-done pair rebuilds. A reset never reaches this point.
  if (event == TDeviceEvent::kDeviceCreated || event == TDeviceEvent::kDeviceDestroyed ||
      event == TDeviceEvent::kDeviceLost) {
    mSavedBackBuffer.reset();
    if (event != TDeviceEvent::kDeviceCreated) mCubeMap.reset();
  }
}

void TDxRendererImpl::PauseLoader() {
  TLoader* loader = TLoader::GetInstance();
  // The hold is claimed only when a loader exists and is enabled; otherwise ResumeLoader has
  // nothing to give back.
  mLoaderPauseHeld = false;
  if (loader == nullptr || !loader->IsEnabled()) return;
  // The loader's step lock stays with this thread until the reset.
  loader->Pause();
  mLoaderPauseHeld = true;
}

void TDxRendererImpl::ResumeLoader() {
  TLoader* loader = TLoader::GetInstance();
  // Only what the pause took is given back.
  if (loader != nullptr && mLoaderPauseHeld && !loader->IsEnabled()) loader->Resume();
  mLoaderPauseHeld = false;
}

// Builds the normalisation cube map that the toon shader samples on stage 0. Each of the six face
// images is registered as an in-memory file by its name, loaded through the texture system and
// copied into the cube face of the same index.
void TDxRendererImpl::BuildCubeMap() {
  TGraphicsDevice* device = GetGraphicsDevice();
  if (device == nullptr) return;
  DX_CHECK(device->CreateCubeTexture(kNormalizeCubeEdge, 1, 0, GetSelectedTextureFormats().opaque,
                                     TDevicePool::kManaged, &mCubeMap));
  // Creation failed; the cube map stays absent, and the next reset-and-done pair tries again.
  if (!mCubeMap) return;
  const TNormalizeCubeFace* faces = GetNormalizeCubeFaces();
  for (int face = 0; face < 6; ++face) {
    RegisterMemoryFile(faces[face].name, faces[face].data, faces[face].size);
  }
  TDeviceSurfaceDesc desc;
  DX_CHECK(mCubeMap->GetLevelDesc(0, &desc));
  for (int face = 0; face < 6; ++face) {
    const TTextureHandle image = ::TL50::GetTexture(faces[face].name);
    if (image && image->GetLoadState() == kAssetNotLoaded) image->LoadNow();
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // A face whose image is missing or cannot be locked is left as created.
    if (!image || !image->Lock(&pixels, &pitch, kLockReadOnly)) continue;
    TDeviceLockedRect locked;
    const uint32_t result = mCubeMap->LockRect(TDeviceCubeFace(face), 0, &locked, nullptr, 0);
    if (!DX_CHECK(result)) {
      image->Unlock();
      continue;
    }
    CopyPixelsToSurface(locked, desc, int32_t(kNormalizeCubeEdge), int32_t(kNormalizeCubeEdge),
                        false, pixels);
    DX_CHECK(mCubeMap->UnlockRect(TDeviceCubeFace(face), 0));
    image->Unlock();
  }
}

// ---- Cursor ------------------------------------------------------------------------------

TPoint TDxRendererImpl::GetCursorPosition() {
  // The pointer is in back-buffer pixels; when drawing to screen the display offset is taken off
  // to give game pixels. Example: an offset of (40, 0) and a pointer at (140, 50) read as (100,
  // 50).
  TPoint point = mDisplay->GetPointerPosition();
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer == nullptr || renderer->IsRenderingToScreen()) {
    const TPoint offset = mDisplay->GetDisplayOffset();
    point.x -= offset.x;
    point.y -= offset.y;
  }
  return point;
}

TPoint TDxRendererImpl::SetCursorPosition(int32_t x, int32_t y) {
  TGraphicsDevice* device = GetGraphicsDevice();
  // An x of -1 moves nothing, so the call only reads the position back.
  if (x != -1 && device != nullptr) {
    // Game pixels to the back buffer's, where the device puts the cursor, so
    // that the position reads back as given.
    TRenderer* renderer = TRenderer::GetInstance();
    TPoint offset;
    if (renderer == nullptr || renderer->IsRenderingToScreen()) offset = mDisplay->GetDisplayOffset();
    device->SetCursorPosition(x + offset.x, y + offset.y, 0);
  }
  return GetCursorPosition();
}

void TDxRendererImpl::SetCursorTexture(const TTextureHandle& texture, int32_t hotSpotX,
                                       int32_t hotSpotY) {
  // A null texture leaves the current cursor as it is.
  if (texture) ShowCursorTexture(texture, hotSpotX, hotSpotY);
}

// ---- Options and statistics -------------------------------------------------------------

void TDxRendererImpl::SetOption(const TString& key, const TString& value) {
  // Only the key "failure" does anything: its value goes to the log, and other keys are ignored.
  if (key == "failure") WriteLogLine(TString::Format("DirectX Failure: %s", value.CStr()));
}

TString TDxRendererImpl::GetOption(const TString& key) {
  if (key == "gfxnull") {
    // The answer is "1" when the display framework is not up or the "shutdown" setting is "1", and
    // "0" otherwise; every other key answers an empty string.
    const bool none = !mDisplay->IsFrameworkUp() || GetGlobalSetting("shutdown", "") == "1";
    return none ? TString("1") : TString("0");
  }
  return TString();
}

void TDxRendererImpl::EnableResourceStats(bool on) {
  // Turning stats off drops the query; turning them on creates it once and reuses it afterwards.
  if (!on) {
    mQuery.reset();
    return;
  }
  if (!mQuery) {
    if (TGraphicsDevice* device = GetGraphicsDevice()) {
      DX_CHECK(device->CreateQuery(TDeviceQueryType::kResourceManager, &mQuery));
    }
  }
  // This is also logged when there is no device, and again on every call while the query cannot be
  // made.
  if (!mQuery) {
    WriteLogLine(
        "Error creating D3DQUERYTYPE_RESOURCEMANAGER query: This requires that you're running "
        "the debug DX libs.");
  }
}

void TDxRendererImpl::DumpResourceStats() {
  if (!mQuery) return;
  // Ends the query and waits, flushing, until its data is ready; only the texture entry of the
  // statistics is printed.
  mQuery->Issue(kDeviceIssueEnd);
  TDeviceResourceManagerInfo info = {};
  while (mQuery->GetData(&info, uint32_t(sizeof(info)), kDeviceGetDataFlush) == kDeviceFalse) {
  }
  const TDeviceResourceStats& t = info.stats[DeviceValue(TDeviceResourceType::kTexture)];
  WriteLogLine(TString::Format(
      "This frame:\nThrashing                           %9s\nApprox bytes downloaded by DX       "
      "%9d\nNumber of objects evicted           %9d\nNumber of objects created in VRAM   "
      "%9d\nPriority of last object evicted     %9d\nNumber of objects on device         "
      "%9d\nNumber of objects on device in VRAM %9d\nPersistent data:\nNumber of objects in "
      "video memory   %9d\nNumber of bytes in video memory     %9d\nTotal managed objects   "
      "            %9d\nTotal bytes of managed objects      %9d\n",
      t.thrashing ? "true" : "false", int(t.approxBytesDownloaded), int(t.numEvicts),
      int(t.numVidCreates), int(t.lastPriority), int(t.numUsed), int(t.numUsedInVidMem),
      int(t.workingSet), int(t.workingSetBytes), int(t.totalManaged), int(t.totalBytes)));
}

}  // namespace TL50
