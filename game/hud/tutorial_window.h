// The tutorial bubble (window type "TutorialWindow"): a piece of help text
// from the string table (the label is the window's "name") on a stretched
// frame, centred on a fixed point of the screen ("posx", "posy"). When the
// game shows it, it waits for the given delay and fades in over "fadein"
// ms; when the game hides it, it fades out over "fadeout" ms. Every show
// runs "onshow" and a hide that has faded out completely runs "ontimeout",
// as kCommandOnly messages "TutorialWindow:<name>" for the screen's script.
//
// The fade advances by the platform timer between successive draws: time
// only runs while the bubble is drawn. A hidden bubble keeps its visible
// flag (its alpha is 0), and every show or hide clears its active flag, so
// pointer events pass through it to the windows behind.
//
// Style keys: "lefttex", "middletex", "righttex" (frame pieces; the
// "righttex" name + "_over" is held too), "vertical" (false), "posx",
// "posy" (0), "fadein" (1000), "fadeout" (300), "name", "onshow",
// "ontimeout", "visible" (false: shown at once), "font", "fontsize" (0),
// "fontcolor" (opaque black), "shadowx", "shadowy" (0).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/texture/texture.h"
#include "core/window/window.h"

namespace TL50 {

class TLuaFunction;
class TToolTipGraphic;

class TTutorialWindow : public TWindow {
 public:
  TTutorialWindow();

  // The creator of the "TutorialWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TTutorialWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TTutorialWindow() override;
  // Reads the style, makes the graphic and shows the bubble when
  // "visible".
  void Init(TWindowStyle& style) override;
  // Advances the fade and draws the bubble at its alpha.
  void Draw() override;
  // The bubble takes the pointer events that reach it (only while something
  // has made it active again).
  bool OnMouseDown(const TPoint&) override { return true; }
  bool OnMouseUp(const TPoint&) override { return true; }
  bool OnMouseMove(const TPoint&) override { return true; }
  bool OnMouseLeave() override { return true; }
  bool OnMouseHover(const TPoint&) override { return true; }

  // Shows the bubble after the delay (ms), or starts hiding it. A show runs
  // "onshow" every time; the fade restarts only when the state changes.
  void Show(bool show, int32_t delay);
  bool IsShown() const { return mShown; }
  // Hands the command to the window script; nothing when it is null.
  void PostCommand(TLuaFunction* command);

  float GetAlpha() const { return mAlpha; }
  int32_t GetDelay() const { return mDelay; }
  int32_t GetElapsed() const { return mElapsed; }
  TToolTipGraphic* GetGraphic() const { return mGraphic.get(); }

 private:
  std::unique_ptr<TToolTipGraphic> mGraphic;
  int32_t mElapsed = 0;
  uint32_t mLastTime = 0;  // 0: no draw yet
  bool mShown = false;
  int32_t mFadeIn = 1000;
  int32_t mFadeOut = 300;
  int32_t mDelay = 0;
  float mAlpha = 0.0f;
  std::unique_ptr<TLuaFunction> mShowCommand;
  TTextureHandle mRightPiece;
  TTextureHandle mRightPieceOver;
  std::unique_ptr<TLuaFunction> mTimeoutCommand;
};

}  // namespace TL50
