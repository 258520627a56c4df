// The inventory's pop-up frame ("gui/addinventorybox") with a picture and
// a caption; once its countdown runs out it shows itself. Nothing starts
// the countdown yet: the inventory bar makes the frame, hidden, beside
// itself and leaves it idle.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/window/image.h"
#include "core/window/window_deletion_watch.h"
#include "game/windows/timer.h"

namespace TL50 {

class TText;

class TInventoryExamineWindow : public TImage {
 public:
  // The frame with its picture and caption children.
  TInventoryExamineWindow();
  // No window type: the id is the address of this creator.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TInventoryExamineWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TImage::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TInventoryExamineWindow() override = default;

  // Counts down on the platform timer; shows the frame and stops when the
  // countdown has run out.
  bool OnAnimate() override;

  TTimer& GetCountdown() { return mCountdown; }
  // Null once a script destroyed them.
  TImage* GetPicture() const { return mPicture; }
  TText* GetCaption() const { return mCaption; }

 private:
  void OnWindowDeleted(TWindow* window);

  TTimer mCountdown;
  TImage* mPicture = nullptr;  // children: the tree owns them
  TText* mCaption = nullptr;
  TWindowDeletionWatch mWatch{[this](TWindow* window) { OnWindowDeleted(window); }};
};

}  // namespace TL50
