// One node of an animation path (window type "AnimPathNode"): a point the
// path passes, with how long the segment from it to the next node lasts and
// the rotation, scale and alpha the moved picture has there. Nodes are
// written as children of an "AnimPath" or "AnimPathFX" window; the path
// copies them when its children exist.
//
// Style keys: "x", "y" (pixels in the path's coordinates, 0), "length" (ms,
// 0), "angle" (degrees, 0), "scaleX", "scaleY", "alpha" (1). A number that
// is not finite reads as the key's default (logged once).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/vec.h"
#include "core/window/window.h"

namespace TL50 {

class TAnimPathNode : public TWindow {
 public:
  TAnimPathNode() = default;
  // The creator of the "AnimPathNode" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAnimPathNode"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TAnimPathNode() override = default;

  void Init(TWindowStyle& style) override;

  void Set(int32_t x, int32_t y, int32_t length, float angle, const TVec2& scale, float alpha);
  int32_t GetX() const { return mX; }
  int32_t GetY() const { return mY; }
  int32_t GetLength() const { return mLength; }
  float GetAngle() const { return mAngle; }
  const TVec2& GetScale() const { return mScale; }
  float GetAlpha() const { return mAlpha; }

 private:
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mLength = 0;
  float mAngle = 0.0f;
  TVec2 mScale{1.0f, 1.0f};
  float mAlpha = 1.0f;
};

}  // namespace TL50
