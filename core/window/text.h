// The text window (window type "Text"): a block of marked-up text laid out
// in the window's rectangle by a text graphic. Its label is usually a
// string-table label, translated when the window is made while the window
// script's label translation is on: "#word" shows "word", a label of digits
// and points shows itself, anything else is looked up.
//
// Links in the markup (<a id="name">...</a>) make the text clickable: a
// press and a release on the same link press the button of that name in
// the text's modal window.
//
// The text is also the base of the text edit and the caption of buttons.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/color.h"
#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/window/window.h"

namespace TL50 {

class TTextGraphic;

class TText : public TWindow {
 public:
  TText();

  static TWindow* Create();
  static const void* GetClassId();

  const char* GetClassName() const override { return "TText"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TText() override;
  // Reads the font, the label (translated), the flags, the line spacing and
  // the rotation, lays the window out and makes the graphic; a window of
  // zero width or height logs and stays without text.
  void Init(TWindowStyle& style) override;
  void Draw() override;
  // x from 0 to 1 scrolls from the first line to the last page; y unused.
  void SetScroll(float x, float y) override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // Lays the text out when it differs from the shown one (nothing without a
  // graphic).
  virtual void SetLabel(const TString& text);
  // The shown text; "" without a graphic.
  virtual TString GetLabel() const;

  void SetColor(const TColor& colour);
  // The laid-out text's bounds at scale 1.
  TRect GetTextRect() const;
  // Degrees, about (originX, originY) of the window.
  void SetRotation(float degrees, int32_t originX, int32_t originY);
  // Makes the graphic and sizes the window when width and height are both
  // non-zero; false (nothing made) otherwise.
  bool CreateGraphic(const TString& fontName, int32_t fontSize, const TColor& colour, int32_t width,
                     int32_t height, int32_t flags, const TString& text);

  TTextGraphic* GetGraphic() const { return mGraphic.get(); }
  const TString& GetPressedLink() const { return mPressedLink; }

 private:
  std::shared_ptr<TTextGraphic> mGraphic;
  float mDrawScale = 1.0f;
  float mDrawAlpha = 1.0f;
  float mScrollBase = 0.5f;
  TString mPressedLink;
};

// The text a text window shows for a label: with translation on, "#word"
// is "word", digits and points stand as written and any other label is the
// string table's text (through the window host); with translation off, or
// for an empty label, the label itself.
TString TranslateWindowLabel(const TString& label, bool translate);

}  // namespace TL50
