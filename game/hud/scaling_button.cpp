/*
 * Counts animation time into a fill. PostChildrenInit finds the optional children and starts
 * stepping. Each OnAnimate then widens the bar, fills once when the time is up, and blinks the
 * flash. The deletion watch clears the child pointers, and SetStopped rebases the step time so
 * that a pause is not counted.
 */
#include "game/hud/scaling_button.h"

#include "core/script/lua_wrappers.h"
#include "core/script/script_message.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/hud/quill_button.h"
#include "game/hud/tool_tip_window.h"

namespace TL50 {

namespace {
}  // namespace

TScalingButton::TScalingButton() = default;

TScalingButton::~TScalingButton() = default;

TWindow* TScalingButton::Create() { return new TScalingButton(); }

const void* TScalingButton::GetClassId() { return reinterpret_cast<const void*>(&TScalingButton::Create); }

void TScalingButton::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  mFilledCommand.reset(style.GetFunction("onbuttonfilled"));
  mDuration = style.GetNumber("duration", 2.5) * 1000.0;
  mStopped = style.GetBool("stopped", false);

  // FindWindow may answer this window itself, which is not taken as a child. When there is a
  // bloom, the button takes the bloom's size.
  mBloom = FindWindow("BLOOM", -1);
  if (mBloom == this) mBloom = nullptr;
  if (mBloom != nullptr) {
    mBloom->SetVisible(false);
    SetSize(mBloom->GetWidth(), mBloom->GetHeight());
  }
  mFlash = FindWindow("BTN_FLASH", -1);
  if (mFlash == this) mFlash = nullptr;
  if (mFlash != nullptr) mFlash->SetVisible(false);
  mSkip = WindowCast<TQuillButton>(FindWindow("BTN_SKIP", -1));
  if (mSkip != nullptr) {
    // The bar grows to the skip button's width, so without a skip button it stays 0 wide.
    mFullWidth = mSkip->GetWidth();
    if (mBloom == nullptr) {
      SetSize(mSkip->GetWidth(), mSkip->GetHeight());
      mSkip->MoveTo(TPoint(0, 0));
    }
    mSkip->SetEnabled(false);
  }
  mBar = FindWindow("SCALING_GRAPHIC", -1);
  if (mBar == this) mBar = nullptr;
  if (mBar != nullptr) {
    mBar->SetSize(0, mBar->GetHeight());
    if (mBloom == nullptr) mBar->MoveTo(TPoint(0, 0));
  }
  mStartTime = int32_t(HudNow());
  mRunning = true;
  if (!mStopped) StartAnim(kWindowAnimPeriodMs, 1);
}

void TScalingButton::OnWindowDeleted(TWindow* window) {
  TWindowDeletionWatch::Forget(mBar, window);
  TWindowDeletionWatch::Forget(mBloom, window);
  TWindowDeletionWatch::Forget(mFlash, window);
  TWindowDeletionWatch::Forget(mSkip, window);
}

void TScalingButton::SetStopped(bool stopped) {
  mStopped = stopped;
  // Resuming sets the last step's time to now, so the next delta holds only time after the resume:
  // stopped at 1000 ms and resumed at 3000 ms, the step at 3016 ms adds 16.
  if (!stopped) mLastTime = int32_t(HudNow()) - mStartTime;
}

void TScalingButton::PostCommand(TLuaFunction* command) {
  if (command == nullptr) return;
  TWindowManager* manager = GetWindowManager();
  if (manager == nullptr) return;
  manager->OnScriptMessage(new TMessage(kCommandOnly, TString("ScalingButton:").Concat(GetName()), nullptr), command);
}

bool TScalingButton::OnAnimate() {
  const int32_t t = int32_t(HudNow()) - mStartTime;
  const int32_t delta = t - mLastTime;
  mLastTime = t;
  if (!mStopped) mFilledTime += delta;
  // A duration of 0 (or less) has nothing to wait for: full at once.
  const double fraction = mDuration > 0.0 ? double(mFilledTime) / mDuration : 1.0;
  if (mBar != nullptr) {
    // Held to 0..1: with a 2500 ms duration, 1000 ms filled and a full width of 200 px, the bar is
    // 80 px wide.
    const double clamped = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    mBar->SetSize(int32_t(double(mFullWidth) * clamped), mBar->GetHeight());
  }
  // Fills at most once, either when the time is up or when ForceFill asked, and posts the script
  // command in the same step.
  if (!mFilled && ((double(mFilledTime) >= mDuration && mRunning) || mFillNow)) {
    if (mBloom != nullptr) mBloom->SetVisible(true);
    if (mBar != nullptr) mBar->SetVisible(false);
    if (mSkip != nullptr) mSkip->SetEnabled(true);
    mFilled = true;
    PostCommand(mFilledCommand.get());
  }
  if (mFilled && mFlash != nullptr) {
    mFlashTimer += delta;
    if (mFlashTimer < kFlashPhaseMs) return true;
    mFlashTimer = 0;
    // The flash is visible on counts 1, 3 and 5, which gives three blinks of 400 ms. At count 6 it
    // is hidden and stepping stops.
    mFlash->SetVisible(mFlashCount % 2 == 1);
    if (mFlashCount >= 6) {
      mFlash->SetVisible(false);
      return false;
    }
    ++mFlashCount;
    return true;
  }
  // Without a flash, stepping goes on only until the fill.
  return !mFilled;
}

}  // namespace TL50
