// A frame of three pieces (left, middle, right; or top, middle, bottom) of
// which the middle is stretched to a length: the frames of tool tips and
// tutorial bubbles. The pieces are child sprites centred on their places,
// so the whole frame is the length plus the two ends, centred on the
// sprite's origin.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/sprite/sprite.h"

namespace TL50 {

class TStretchableSprite;
using TStretchableSpriteHandle = std::shared_ptr<TStretchableSprite>;

class TStretchableSprite : public TSprite {
 public:
  static TStretchableSpriteHandle Create(const TTextureHandle& first, const TTextureHandle& middle,
                                         const TTextureHandle& last, bool vertical, int32_t layer);
  // Use Create (public for the shared-handle maker).
  TStretchableSprite(int32_t layer, bool vertical);
  ~TStretchableSprite() override;

  static const void* GetClassId();
  const char* GetClassName() const override { return "TStretchableSprite"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TSprite::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // Places the ends and stretches the middle to the length. Nothing unless
  // all three pieces have a texture of some size (a texture that failed to
  // load has none).
  void SetLength(float length);
  bool IsVertical() const { return mVertical; }
  // Whether SetLength can lay the frame out.
  bool HasPieces() const;

  const TSpriteHandle& GetFirst() const { return mFirst; }
  const TSpriteHandle& GetMiddle() const { return mMiddle; }
  const TSpriteHandle& GetLast() const { return mLast; }

 private:
  bool mVertical;
  TSpriteHandle mFirst;
  TSpriteHandle mMiddle;
  TSpriteHandle mLast;
};

}  // namespace TL50
