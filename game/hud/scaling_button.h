// The skip button (window type "ScalingButton"): a bar ("SCALING_GRAPHIC")
// grows over "duration" seconds; when it is full the skip button inside
// ("BTN_SKIP", a quill button) is enabled, the bloom ("BLOOM") shows, the
// screen's script is told ("ScalingButton:<name>" with "onbuttonfilled")
// and the flash ("BTN_FLASH") blinks three times. Every child is optional.
//
// Style keys: "onbuttonfilled" (function), "duration" (seconds, 2.5; 0 or
// less fills at the first step), "stopped" (false).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/window/window.h"
#include "core/window/window_deletion_watch.h"

namespace TL50 {

class TLuaFunction;
class TQuillButton;

class TScalingButton : public TWindow {
 public:
  static constexpr int32_t kFlashPhaseMs = 400;

  TScalingButton();

  // The creator of the "ScalingButton" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TScalingButton"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TScalingButton() override;

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnAnimate() override;

  // While stopped no time counts; resuming does not count the stop. The
  // caller starts or stops the window animation.
  void SetStopped(bool stopped);
  bool IsStopped() const { return mStopped; }
  // The next step fills the button whatever time was counted.
  void ForceFill() { mFillNow = true; }
  // Tells the screen's script (nothing without a command).
  void PostCommand(TLuaFunction* command);

  bool IsFilled() const { return mFilled; }
  int32_t GetFilledTime() const { return mFilledTime; }
  int32_t GetFullWidth() const { return mFullWidth; }
  TWindow* GetBar() const { return mBar; }
  TWindow* GetBloom() const { return mBloom; }
  TWindow* GetFlash() const { return mFlash; }
  TQuillButton* GetSkipButton() const { return mSkip; }

 private:
  // A child a script destroys is forgotten here.
  void OnWindowDeleted(TWindow* window);

  std::unique_ptr<TLuaFunction> mFilledCommand;
  TWindow* mBar = nullptr;
  TWindow* mBloom = nullptr;
  TWindow* mFlash = nullptr;
  TQuillButton* mSkip = nullptr;
  double mDuration = 2500.0;
  int32_t mLastTime = 0;
  int32_t mFilledTime = 0;
  int32_t mFullWidth = 0;
  int32_t mFlashCount = 0;
  int32_t mStartTime = 0;
  int32_t mFlashTimer = 0;
  bool mRunning = false;
  bool mFilled = false;
  bool mStopped = false;
  bool mFillNow = false;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
