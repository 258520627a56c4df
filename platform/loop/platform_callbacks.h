// The engine's callbacks for the shell: the frame steps, the device life
// cycle and the window procedure. Each gets the platform data as context.
#pragma once

#include <cstdint>

#include "platform/platform_data.h"
#include "platform/shell/shell.h"

namespace TL50 {

// Registers every callback below with the shell, the platform data as
// context: device acceptable, created, reset, frame render, lost, destroyed,
// window message, frame move, device settings changing; and the shell hooks
// (event drain before each message read, device marked lost, shut-down).
void RegisterPlatformCallbacks(TShell& shell, TPlatformData* data);

bool AcceptDevice(const TDeviceCaps& caps, TDeviceFormat adapterFormat,
                  TDeviceFormat backBufferFormat, bool windowed, void* context);
bool ModifyDeviceSettings(TDeviceSettings* settings, void* context);
bool OnDeviceCreated(void* context);
bool OnDeviceReset(void* context);
void OnDeviceLost(void* context);
void OnDeviceDestroyed(void* context);
void OnFrameMove(double time, float elapsedSeconds, void* context);
void OnFrameRender(double time, float elapsedSeconds, void* context);
intptr_t OnWindowMessage(TWindowHandle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam, bool* noFurtherProcessing, void* context);
// The shell marks its device lost: sound pauses while the window is active.
void OnFrameworkDeviceLost(void* context);
// The shell starts shutting down: the global setting "shutdown" becomes "1".
void OnFrameworkShutdown(void* context);

}  // namespace TL50
