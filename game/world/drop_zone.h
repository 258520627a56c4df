// A drop zone (window type "DropZone"): an invisible target in a room that
// takes a carried draggable object dropped over it (touching edges count)
// and raises its "ondroppeditem" callback as a kCommandOnly message
// "DropZone:<name>". It takes no input of its own.
//
// The script function "GetLastDroppedItem" answers the name of the last
// object dropped on the newest zone; once that zone is gone it answers
// nothing (drop_zone_script.cpp).
//
// Style keys: "ondroppeditem" (function).
//
// Main thread only.
#pragma once

#include <memory>

#include "core/base/tstring.h"
#include "core/script/lua_wrappers.h"
#include "core/window/window.h"

namespace TL50 {

class TDropZone : public TWindow {
 public:
  // Binds "GetLastDroppedItem" to this zone; inactive.
  TDropZone();
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TDropZone"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TDropZone() override;

  void Init(TWindowStyle& style) override;

  // The object of that name was dropped here: recorded (here and in the
  // room window) and the callback raised.
  void OnItemDropped(const TString& item);
  TString GetLastDroppedItem() const { return mLastDroppedItem; }

 private:
  void BindScriptFunctions();

  std::unique_ptr<TLuaFunction> mOnDroppedItem;
  TString mLastDroppedItem;
};

}  // namespace TL50
