// The help screen (window type "HelpWindow"): an image window whose picture
// shows the game screen with labelled areas. Each area is a hot-spot child
// (window type "HotSpot"); while the pointer moves over one, the text window
// "helpText" (at any depth) shows the string-table text labelled with the
// hot spot's name, and moving it over the rest of the picture brings back
// the title text "help_title".
//
// After the children are made, the direct children that are neither hot
// spots nor buttons stop taking input, so pictures and texts laid over the
// help picture never hide it from the pointer; buttons keep working.
//
// While a help screen exists the game-state value "HelpScreenTime" is 1
// (the screen-time metrics), and 0 once it is gone.
//
// Main thread only.
#pragma once

#include "core/window/image.h"
#include "core/window/window_deletion_watch.h"

namespace TL50 {

class THotSpot;
class TText;

class THelpWindow : public TImage {
 public:
  THelpWindow();

  // The creator of the "HelpWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "THelpWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~THelpWindow() override;

  // Wires the hot spots, quiets the other children and finds "helpText".
  void PostChildrenInit(TWindowStyle& style) override;
  // The pointer over the picture itself: the title text.
  bool OnMouseMove(const TPoint& point) override;

  // The pointer over the hot spot: the text labelled with its name.
  void OnHotSpot(THotSpot* spot);

  // Null without a text window "helpText".
  TText* GetHelpText() const { return mHelpText; }

 private:
  void ShowLabel(const TString& label);

  // A help text a script destroys is forgotten here.
  void OnWindowDeleted(TWindow* window);

  TText* mHelpText = nullptr;  // a descendant: not owned
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
