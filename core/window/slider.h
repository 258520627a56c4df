// The slider (window type "Slider"): a vertical or horizontal rail drawn
// from three pictures (a cap, a stretched middle and a cap) and a thumb,
// an image window the user drags along the rail. The value runs from 0 (top
// or left) to 1.
//
// It tells the window script through messages named with the slider's
// name, bubbled from its parent: kSliderValChanged when the value changes
// by a drag or a non-quiet SetValue, kSliderMouseUp when a drag ends,
// kSliderPageUp / kSliderPageDown for a press on the rail before / after
// the thumb. A slider without a parent sends nothing.
//
// A drag goes on while the pointer is outside the slider (it stays on the
// modal window's watch list until the button is released).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/texture/texture.h"
#include "core/window/window.h"
#include "core/window/window_deletion_watch.h"

namespace TL50 {

class TImage;

class TSlider : public TWindow {
 public:
  // Makes the thumb (a child from the first SetThumbImages on).
  TSlider();

  // The creator of the "Slider" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TSlider"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TSlider() override;

  // Once per slider: the orientation ("hslider", else "h" < "w" means
  // horizontal), the pictures ("railtop", "railmid", "railbot",
  // "sliderimage", "sliderrollimage"), "scale", "yoffset" and the initial
  // "value" (set quietly).
  void Init(TWindowStyle& style) override;
  // The rail; the thumb draws itself as a child.
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  float GetValue() const { return mValue; }
  // Clamps to [0, 1] and places the thumb; unless quiet, sends
  // kSliderValChanged. A value that is not a number is ignored.
  void SetValue(float value, bool quiet);
  // Top (or left), middle and bottom (or right) pictures.
  void SetRailImages(const TTextureHandle& top, const TTextureHandle& middle, const TTextureHandle& bottom);
  // The thumb's picture and its picture under the pointer.
  void SetThumbImages(const TTextureHandle& picture, const TTextureHandle& rollover);
  // Puts the thumb where the value says along the rail, at the thumb
  // offset across it.
  void PlaceThumb();
  // The extent across the rail: the widest rail picture (scaled) or the
  // thumb with its offset, whichever is larger.
  void UpdateThickness();

  bool IsHorizontal() const { return mHorizontal; }
  void SetHorizontal(bool horizontal) { mHorizontal = horizontal; }
  void SetScale(float scale) { mScale = scale; }
  void SetThumbOffset(int32_t offset) { mThumbOffset = offset; }
  int32_t GetThickness() const { return mThickness; }
  bool IsDragging() const { return mDragging != 0; }
  TImage* GetThumb() const { return mThumb; }

 private:
  // Makes the thumb a child, the first time only.
  void AddThumb();
  // Bubbles a message of the kind from the parent.
  void Send(int32_t kind);
  // Shows the rollover picture (the normal one when there is none) or the
  // normal one on the thumb.
  void ShowThumbPicture(bool rollover);
  // The rail picture i (0 top, 1 middle, 2 bottom) as two triangles over
  // the stretch [start, start + length) of the rail.
  void DrawRailPiece(const TTextureHandle& texture, int32_t start, int32_t length);
  // A thumb a script destroys is forgotten: the slider then has none.
  void OnWindowDeleted(TWindow* window);

  int32_t mDragging = 0;
  bool mInitialised = false;
  TImage* mThumb;  // owned here until it is added, then by the children list
  bool mThumbAdded = false;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
  TTextureHandle mThumbPicture;
  TTextureHandle mThumbRollover;
  TTextureHandle mRail[3];
  float mValue = 0.0f;
  float mScale = 1.0f;
  float mRailAlpha = 1.0f;
  int32_t mThumbOffset = 0;
  int32_t mThickness = 0;
  TPoint mGrab;
  bool mHorizontal = false;
};

}  // namespace TL50
