/*
 * Tests the frame and device callbacks against the fixture's platform data. Events posted with
 * PostEvent wait in data's queue until DispatchEvents or OnFrameMove drains them into
 * eventCallback. The recorder keeps the events and updates it saw, and services records named
 * calls in order, which the tests compare whole or by prefix. Device acceptance and device
 * settings are checked as plain functions of the capabilities and settings they are given.
 */
#include <gtest/gtest.h>

#include "platform/device/recording/recording_device.h"
#include "platform/loop/platform_callbacks.h"
#include "tests/platform/platform_data_fixture.h"

namespace TL50 {
namespace {

class FrameLoopTest : public TPlatformDataTest {
 protected:
  // Every event here is posted through this helper, so only the kind and the code change from test
  // to test.
  void Queue(int32_t kind, int32_t code) {
    data.PostEvent(kind, code, 0, TPoint(), true);
  }
};

// Traces five steps with one queued close event. The event is delivered once, on the first drain.
// The update hook runs on every step, so 5. Sound is updated on every second step: steps 2 and 4
// give 2 calls, and step 5 leaves the counter at 1.
TEST_F(FrameLoopTest, FrameMoveDrainsEventsThenUpdatesAndTicksSoundEverySecondStep) {
  std::string order;
  TGameRecorder::OnUpdate() = [&](int) { order += "U"; };
  // Copies each delivered event into the recorder and returns true for it.
  data.eventCallback = [](TInputEvent* event) {
    TGameRecorder::Events().push_back(*event);
    return true;
  };
  Queue(kInputClose, 0);
  // The close event is drained on the first step, so the later four steps find the queue empty.
  for (int step = 0; step < 5; ++step) OnFrameMove(0.0, 0.016f, &data);
  EXPECT_EQ(TGameRecorder::Events().size(), 1u);
  EXPECT_EQ(TGameRecorder::Updates(), 5);
  EXPECT_EQ(services.CallsStartingWith("SoundUpdate").size(), 2u);
  // Steps 2 and 4 ran the sound manager; step 5 left the counter at 1.
  EXPECT_EQ(data.soundFrameCounter, 1);
}

// An event posted from inside the event callback must be handed out by the same DispatchEvents
// call, after the events already waiting, so that the queue ends empty.
TEST_F(FrameLoopTest, EventsQueuedWhileDrainingArriveInTheSameDrain) {
  // The lambdas given to eventCallback capture nothing, and a captureless lambda can still reach a
  // static local, so this is how the callback gets at data.
  static TPlatformData* target = nullptr;
  target = &data;
  data.eventCallback = [](TInputEvent* event) {
    TGameRecorder::Events().push_back(*event);
    // Only the close event posts a new one, so the drain sees exactly one extra event.
    if (event->kind == kInputClose) target->PostEvent(kInputFullscreen, 1, 0, TPoint(), true);
    return true;
  };
  Queue(kInputClose, 0);
  Queue(kInputActivate, 0);
  data.DispatchEvents();
  // The event posted during the drain comes last, after both events queued before it, and carries
  // its code 1.
  EXPECT_EQ(TGameRecorder::Kinds({0, 12, 13}),
            (std::vector<std::string>{"0:0", "12:0", "13:1"}));
  EXPECT_TRUE(data.eventQueue.empty());
}

// A redraw needs dialog box mode and an activation code of 1. Mode off with code 1 gives none,
// mode on with code 0 gives none, and mode on with code 1 gives one.
TEST_F(FrameLoopTest, RegainedActivationRedrawsChildWindowsOnlyInDialogBoxMode) {
  Queue(kInputActivate, 1);
  data.DispatchEvents();
  EXPECT_TRUE(services.CallsStartingWith("Redraw").empty());

  data.SetDialogBoxMode(true);
  Queue(kInputActivate, 0);
  data.DispatchEvents();
  EXPECT_TRUE(services.CallsStartingWith("Redraw").empty());
  Queue(kInputActivate, 1);
  data.DispatchEvents();
  EXPECT_EQ(services.CallsStartingWith("Redraw").size(), 1u);
}

// Checks the full call order: Discard and the reset come before the lock, and every restore step
// runs before Unlock. The reset also makes inactive data active and queues one activation event.
TEST_F(FrameLoopTest, DeviceResetRestoresUnderTheRendererLock) {
  data.active = false;
  OnDeviceReset(&data);
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"Discard", "Device Reset", "Lock", "Sound resumed",
                                      "SelectFormats", "RestoreAll", "Device ResetDone",
                                      "Option initcache=1", "Calibrate", "Cursor", "Unlock"}));
  EXPECT_TRUE(data.active);
  EXPECT_EQ(data.eventQueue.size(), 1u);  // the activation event
}

// While active, framework loss suspends sound and sets deviceLost, and OnDeviceLost then clears
// it. While inactive, nothing is called and the flag stays false.
TEST_F(FrameLoopTest, LossSuspendsSoundOnlyWhileActive) {
  OnFrameworkDeviceLost(&data);
  EXPECT_TRUE(data.deviceLost);
  OnDeviceLost(&data);
  EXPECT_FALSE(data.deviceLost);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"Sound suspended", "Sound resumed",
                                                       "Device Lost", "ReleaseAll"}));
  services.calls.clear();
  data.active = false;
  OnFrameworkDeviceLost(&data);
  EXPECT_FALSE(data.deviceLost);
  EXPECT_TRUE(services.calls.empty());
}

// Each case starts from the good capabilities, changes one field, and may switch on one setting
// for that case only.
TEST_F(FrameLoopTest, DeviceAcceptance) {
  TRecordingDevice device;
  SetGraphicsDevice(&device);
  TDeviceCaps good;
  good.alphaCompareCaps = kCompareCapsGreaterEqual;
  good.caps2 = kCaps2DynamicTextures;
  good.pixelShaderVersion = PixelShaderVersion(2, 0);
  good.vertexShaderVersion = VertexShaderVersion(2, 0);
  struct TCase {
    const char* name;
    const char* setting;  // switched on for this case
    void (*change)(TDeviceCaps&);
    TDeviceFormat backBufferFormat;
    bool accepted;
  };
  const TCase cases[] = {
      {"good device", nullptr, [](TDeviceCaps&) {}, TDeviceFormat::kX8R8G8B8, true},
      {"alpha back buffer", nullptr, [](TDeviceCaps&) {}, TDeviceFormat::kA8R8G8B8, false},
      {"no alpha test", nullptr, [](TDeviceCaps& c) { c.alphaCompareCaps = 0; },
       TDeviceFormat::kX8R8G8B8, false},
      {"alpha test not needed", "disablealphatest",
       [](TDeviceCaps& c) { c.alphaCompareCaps = 0; }, TDeviceFormat::kX8R8G8B8, true},
      {"no dynamic textures", nullptr, [](TDeviceCaps& c) { c.caps2 = 0; }, TDeviceFormat::kX8R8G8B8,
       false},
      {"old pixel shaders allowed", nullptr,
       [](TDeviceCaps& c) { c.pixelShaderVersion = PixelShaderVersion(1, 1); }, TDeviceFormat::kX8R8G8B8,
       true},
      {"old pixel shaders refused", "needshaders",
       [](TDeviceCaps& c) { c.pixelShaderVersion = PixelShaderVersion(1, 3); }, TDeviceFormat::kX8R8G8B8,
       false},
      {"pixel shader 1.4 enough", "needshaders",
       [](TDeviceCaps& c) { c.pixelShaderVersion = PixelShaderVersion(1, 4); }, TDeviceFormat::kX8R8G8B8,
       true},
      {"no vertex shaders refused", "needshaders",
       [](TDeviceCaps& c) { c.vertexShaderVersion = 0; }, TDeviceFormat::kX8R8G8B8, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.name);
    if (test.setting != nullptr) SetGlobalSetting(test.setting, "1");
    TDeviceCaps caps = good;
    test.change(caps);
    EXPECT_EQ(AcceptDevice(caps, TDeviceFormat::kX8R8G8B8, test.backBufferFormat, true, &data),
              test.accepted);
    // This line is reached even after a failed EXPECT, so no setting carries over into the next
    // case.
    if (test.setting != nullptr) SetGlobalSetting(test.setting, "0");
  }

  // The back buffer's format must serve blending, wrapping and mipmaps, and
  // render targets; without a device nothing is accepted.
  device.RefuseFormat(TDeviceFormat::kX8R8G8B8, kDeviceUsageQueryWrapAndMip);
  // The good capabilities are refused once the back-buffer format is refused for that usage.
  EXPECT_FALSE(AcceptDevice(good, TDeviceFormat::kX8R8G8B8, TDeviceFormat::kX8R8G8B8, true, &data));
  SetGraphicsDevice(nullptr);
  EXPECT_FALSE(AcceptDevice(good, TDeviceFormat::kX8R8G8B8, TDeviceFormat::kX8R8G8B8, true, &data));
}

// A default settings struct gains the multithreaded behavior flag and the lockable back-buffer
// flag. With a multisample type of 4, presentFlags stays 0.
TEST_F(FrameLoopTest, DeviceSettingsAreMadeMultithreadedAndLockable) {
  TDeviceSettings plain;
  EXPECT_TRUE(ModifyDeviceSettings(&plain, &data));
  EXPECT_EQ(plain.behaviorFlags, kCreateMultithreaded);
  EXPECT_EQ(plain.presentFlags, kPresentFlagLockableBackBuffer);
  TDeviceSettings multisampled;
  multisampled.multisampleType = 4;
  ModifyDeviceSettings(&multisampled, &data);
  EXPECT_EQ(multisampled.presentFlags, 0u);
}

}  // namespace
}  // namespace TL50
