// The frame steps and the event drain.
#include "platform/loop/platform_callbacks.h"

#include "core/asset/asset_manager.h"
#include "core/base/device_result_codes.h"
#include "platform/device/device.h"
#include "platform/main/close_signals.h"

namespace TL50 {

namespace {

// The engine's hook in the shell's loop: act on SIGINT and SIGTERM, and
// drain the events before each read.
void DrainEventsHook(void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  if (data->services == nullptr) return;
  ActOnCloseSignals(*data);
  data->DispatchEvents();
}

}  // namespace

void TPlatformData::DispatchEvents() {
  bool activated = false;
  while (!eventQueue.empty()) {
    // Off the queue before delivery, so a callback that drains the queue
    // itself cannot see this event again.
    TInputEvent event = eventQueue.front();
    eventQueue.pop_front();
    DeliverEvent(*this, eventCallback, &event);
    if (event.kind == kInputActivate && event.code != 0) activated = true;
  }
  if (activated && shell->GetDialogBoxMode() && services != nullptr) {
    services->RedrawChildWindows();
  }
}

void TPlatformData::SetDialogBoxMode(bool on) { shell->SetDialogBoxMode(on); }

void OnFrameMove(double /*time*/, float elapsedSeconds, void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  data->DispatchEvents();
  // Assets the loader thread decoded get their device uploads here, on the
  // thread that owns the context.
  if (TAssetManager* assets = GetAssetManager()) assets->RunMainThreadUploads();
  if (data->updateCallback != nullptr) data->updateCallback(elapsedSeconds);
  // The sound manager runs on every second step.
  if (data->soundFrameCounter == 1) {
    data->soundFrameCounter = 0;
    if (data->services != nullptr) data->services->UpdateSound();
  } else {
    ++data->soundFrameCounter;
  }
}

void OnFrameRender(double /*time*/, float /*elapsedSeconds*/, void* context) {
  TPlatformData* data = static_cast<TPlatformData*>(context);
  if (TGraphicsDevice* device = GetGraphicsDevice()) {
    TDeviceViewport saved;
    device->GetViewport(&saved);
    TDeviceViewport whole = saved;
    whole.x = 0;
    whole.y = 0;
    whole.width = data->shell->GetWindowWidth();
    whole.height = data->shell->GetWindowHeight();
    device->SetViewport(whole);
    bool fullscreen = false;
    bool letterbox = false;
    data->GetDisplayMode(nullptr, nullptr, &fullscreen, &letterbox, nullptr);
    // Black bars around a game that keeps its aspect ratio.
    if (fullscreen && letterbox) {
      const uint32_t result = device->Clear(0, nullptr, kDeviceClearTarget, 0, 1.0f, 0);
      if (result != kDeviceOk) LogDeviceError(result, "platform/loop/frame_loop.cpp", __LINE__);
    }
    device->SetViewport(saved);
  }
  if (data->drawCallback != nullptr) data->drawCallback();
}

intptr_t OnWindowMessage(TWindowHandle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam, bool* noFurtherProcessing, void* context) {
  return static_cast<TPlatformData*>(context)->WindowProc(window, message, wParam, lParam,
                                                          noFurtherProcessing);
}

void RegisterPlatformCallbacks(TShell& shell, TPlatformData* data) {
  shell.SetCallbackDeviceAcceptable(AcceptDevice, data);
  shell.SetCallbackDeviceCreated(OnDeviceCreated, data);
  shell.SetCallbackDeviceReset(OnDeviceReset, data);
  shell.SetCallbackFrameRender(OnFrameRender, data);
  shell.SetCallbackDeviceLost(OnDeviceLost, data);
  shell.SetCallbackDeviceDestroyed(OnDeviceDestroyed, data);
  shell.SetCallbackMsgProc(OnWindowMessage, data);
  shell.SetCallbackFrameMove(OnFrameMove, data);
  shell.SetCallbackDeviceChanging(ModifyDeviceSettings, data);
  shell.SetLoopHook(DrainEventsHook, data);
  shell.SetDeviceMarkedLostHook(OnFrameworkDeviceLost, data);
  shell.SetShutdownHook(OnFrameworkShutdown, data);
}

}  // namespace TL50
