// The credits screen (window type "CreditsWindow"): reads the credits file
// (credits_file.h), lays it out as two centred name columns and a header
// column as wide as the window, and scrolls the three texts upwards
// together on the platform timer, in a seamless loop or once.
//
// Each text is laid out twice in a row, followed by a screenful of empty
// lines, and the scroll wraps after one copy's height, so a loop shows no
// jump. With "loop" false the screen script's "onend" function is raised
// with a "CreditsWindow:<name>" message on every draw once the scroll has
// passed half a pass plus "yoffset" pixels.
//
// Style keys: "time" (ms of one pass, 0), "intropause" (ms, 0), "columngap"
// (0), "columnwidth" (0), "loop" (true), "onend" (function), "yoffset"
// (100), "font" (empty), "fontsize" (16), "fontcolor" (white),
// "headercolor" (white), "file" (empty). Without a pass time the credits
// stand still at their start and never end.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/color.h"
#include "core/base/tstring.h"
#include "core/window/window.h"

namespace TL50 {

class TLuaFunction;
class TTextGraphic;

class TCredits : public TWindow {
 public:
  TCredits();

  // The creator of the "CreditsWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TCredits"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TCredits() override;

  // Reads the style and the file, lays the three texts out and starts the
  // 16 ms redraw.
  void Init(TWindowStyle& style) override;
  // Scrolls to the position of the platform timer (the first draw starts
  // the clock) and draws the three texts.
  void Draw() override;
  // Asks for a redraw.
  bool OnAnimate() override;

  // The scroll in pixels at a time since the first draw.
  float ScrollAt(uint32_t elapsed) const;
  // The end lies half a pass's distance plus the end offset in.
  static bool IsPastEnd(int32_t scrollDistance, double endOffset, float y) {
    return scrollDistance / 2 + endOffset < y;
  }
  // The scroll of the last draw, in pixels.
  float GetScrollOffset() const { return mScrollOffset; }

  const TTextGraphic* GetLeftColumn() const { return mLeft.get(); }
  const TTextGraphic* GetRightColumn() const { return mRight.get(); }
  const TTextGraphic* GetHeaderColumn() const { return mHeader.get(); }
  int32_t GetScrollDistance() const { return mScrollDistance; }
  const TString& GetHeaderColour() const { return mHeaderColour; }

 private:
  // Raises "onend" with the window's message (nothing without "onend").
  void PostEnd();

  std::shared_ptr<TTextGraphic> mLeft;
  std::shared_ptr<TTextGraphic> mRight;
  std::shared_ptr<TTextGraphic> mHeader;
  uint32_t mStartTime = 0;
  float mScrollOffset = 0.0f;
  bool mStarted = false;
  int32_t mScrollDistance = 0;
  TString mFont;
  int32_t mFontSize = 16;
  int32_t mColumnGap = 0;
  uint32_t mPassTime = 0;
  uint32_t mIntroPause = 0;
  int32_t mColumnWidth = 0;
  double mEndOffset = 100.0;
  TColor mFontColour = TColor(1.0f, 1.0f, 1.0f, 1.0f);
  TString mHeaderColour;
  TString mFileName;
  bool mLoop = true;
  std::unique_ptr<TLuaFunction> mOnEnd;
};

}  // namespace TL50
