// The hint charge on the game screen (window type "HintTimer"): a layered
// window of 10 layers whose layer follows the step of the game-wide hint
// timer (THintTimer), which it advances on every 16 ms animation step. It
// tells the screen's script when the hint is full ("onfilled") or used up
// ("onemptied") with kCommandOnly messages "HintTimerWindow:<name>", shows
// the window "hint_btn_outerglow" of the top modal window while the hint is
// full, and the first time it is full makes "hint_btn_indicator" flash
// "numindicatorflashes" times (phases of "durationperflash" seconds x 60
// steps); the per-user preference "showedHintAnimation" then remembers
// that the indicator has flashed for this charge.
//
// Style keys: "numimages" (0, at most 9), "onfilled", "onemptied",
// "numindicatorflashes" (3), "durationperflash" (0.3), "graphics" (texture
// names 1 to "numimages"; an absent or empty entry repeats the previous
// step's image). The window takes no input.
//
// Its constructor binds the window script's "FillHintTimer" and
// "EmptyHintTimer" to the new window; once it is gone they do nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/window/layered_window.h"

namespace TL50 {

class TLuaFunction;

class THintTimerWindow : public TLayeredWindow {
 public:
  static constexpr uint32_t kLayerCount = 10;

  THintTimerWindow();

  // The creator of the "HintTimer" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "THintTimerWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TLayeredWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~THintTimerWindow() override;
  // Builds the step images, makes the window inactive and starts its
  // animation.
  void Init(TWindowStyle& style) override;
  // Steps the hint timer, follows its step and flashes the indicator.
  bool OnAnimate() override;

  // Shows the step's layer and runs the transition when the step is 0 or
  // the full count; nothing for the layer shown already or a step of 10 or
  // more.
  void SetStep(int32_t step);
  void OnFilled();
  void OnEmptied();

  // "FillHintTimer" and "EmptyHintTimer": the hint timer full or empty at
  // once, shown at once.
  void FillHintTimer();
  void EmptyHintTimer();

  int32_t GetFlashLimit() const { return mFlashLimit; }
  int32_t GetFramesPerFlash() const { return mFramesPerFlash; }

 private:
  // Shows or hides the named window of the top modal window's tree.
  static void ShowNamed(const char* name, bool show);
  void Post(TLuaFunction* command);

  std::unique_ptr<TLuaFunction> mFilledCommand;
  std::unique_ptr<TLuaFunction> mEmptiedCommand;
  int32_t mFlashLimit = 3;
  int32_t mFlashCounter = 0;
  int32_t mFrameCounter = 0;
  int32_t mFramesPerFlash = 18;
};

}  // namespace TL50
