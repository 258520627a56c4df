// The full-screen fade of a room: a black quad over the 1024 x 768 play
// area whose opacity follows a fader, stepped every 16 ms by the window's
// animation. When a fade from black has ended the effect hides itself and
// tells the room window (once in its life); when a fade to black has ended
// it stays black and tells the room window (once).
//
// Main thread only.
#pragma once

#include "core/window/window.h"
#include "game/windows/timer.h"

namespace TL50 {

class TFullScreenEffect : public TWindow {
 public:
  // The width and height of the quad, in the renderer's 2D coordinates.
  static constexpr int32_t kPlayWidth = 1024;
  static constexpr int32_t kPlayHeight = 768;

  // Transparent, no notice given yet.
  TFullScreenEffect();

  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TFullScreenEffect"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TFullScreenEffect() override;

  void Draw() override;
  bool OnAnimate() override;

  // Shown, opaque, not fading.
  void ShowBlack();
  // From black to clear: one step when fast, else ten.
  void FadeIn(bool fast);
  // From clear to black: one step when fast, else ten.
  void FadeOut(bool fast);

  float GetAlpha() const { return mAlpha; }
  const TFader& GetFader() const { return mFader; }

 private:
  // Speed indexes of the fader: a step of 1.0 or of 0.1.
  static constexpr int32_t kFastSpeed = 0;
  static constexpr int32_t kSlowSpeed = 3;

  TFader mFader;
  float mAlpha = 0.0f;
  bool mFadedInNoticeGiven = false;
  bool mFadedOutNoticeGiven = false;
};

}  // namespace TL50
