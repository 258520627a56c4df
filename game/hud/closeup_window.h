// The close-up window (window type "CloseupWindow"): an enlarged picture
// with a caption below it, usually opened by a room script as a modal
// screen. The script sets the window script's globals
// "gCloseupWindow_image" (the picture's texture name) and
// "gCloseupWindow_text" (a string-table label) before it opens the window;
// the window scales the picture to fit (never above its own size), centres
// it 60 pixels from the top and lays the caption out in the space below.
//
// Everything is built once, when the window is initialised; a new close-up
// needs a new window.
//
// Main thread only.
#pragma once

#include "core/window/image.h"
#include "core/window/window_deletion_watch.h"

namespace TL50 {

class TText;

class TCloseupWindow : public TImage {
 public:
  // The margin around the picture and between picture and caption (half).
  static constexpr int32_t kMargin = 60;

  // Makes the picture and the caption as children.
  TCloseupWindow();

  // The creator of the "CloseupWindow" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TCloseupWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TCloseupWindow() override;
  // Lays the picture and the caption out from the two globals.
  void PostChildrenInit(TWindowStyle& style) override;

  TImage* GetPicture() const { return mPicture; }
  TText* GetCaption() const { return mCaption; }

  // The scale of a picture of the size in a close-up window of the size:
  // the smaller of the two fits, each at most 1. A picture side of 0 counts
  // as fitting.
  static float ScaleFor(int32_t pictureWidth, int32_t pictureHeight, int32_t windowWidth, int32_t windowHeight);

 private:
  // Children a script destroys are forgotten here.
  void OnWindowDeleted(TWindow* window);

  TImage* mPicture;  // children: the window tree owns them
  TText* mCaption;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
