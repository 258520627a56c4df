// Text sprites: a text graphic (text_graphic.h) shown as part of a sprite
// tree, so the text moves, scales, turns and fades with its parents.
//
// The sprite's position is the text's anchor: the point of the layout box
// that sits there follows the layout flags, x at 0, width / 2 (centred) or
// width (right), y at 0, height / 2 (centred) or height (bottom). Scale and
// turn come from the combined draw state's x axis; the text turns about
// its anchor. The box height is also the height limit when drawing.
//
// The sprite's bounds and hit test are those of a plain sprite: its texture
// (drawn behind the text) and its children; the text itself does not count.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/color.h"
#include "core/base/tstring.h"
#include "core/sprite/sprite.h"
#include "core/text/text_graphic.h"

namespace TL50 {

class TTextSprite;
using TTextSpriteHandle = std::shared_ptr<TTextSprite>;

class TTextSprite : public TSprite {
 public:
  // A text sprite with an empty text; an empty font name keeps the
  // built-in font.
  static TTextSpriteHandle Create(uint32_t width, uint32_t height, int32_t flags, const TString& fontName,
                                  int32_t fontSize, const TColor& colour, int32_t layer);
  // Use Create (public for the shared-handle maker): the built-in font at
  // 10 pixels, opaque black, flags 0.
  TTextSprite(uint32_t width, uint32_t height, int32_t layer);

  static const void* GetClassId();
  const char* GetClassName() const override { return "TTextSprite"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TSprite::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }

  // Children behind, the texture, the text, then the other children.
  void Draw(const TDrawSpec& parentSpec, int32_t depth) override;
  TRect GetRect(const TDrawSpec& parentSpec, int32_t depth) override;
  // Inside the bounds; there is no pixel test.
  bool HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t alphaThreshold, int32_t depth) override;

  void SetText(const TString& text) { mGraphic->SetText(text); }
  void SetFont(const TString& name) { mGraphic->SetFont(name); }
  void SetFontSize(int32_t size) { mGraphic->SetFontSize(size); }
  void SetColor(const TColor& colour) { mGraphic->SetColor(colour); }
  // Lays the text out with the flags and moves the anchor to match.
  void SetFlags(int32_t flags);

  int32_t GetFlags() const { return mFlags; }
  TVec2 GetAnchor() const { return mAnchor; }
  TTextGraphic& GetGraphic() { return *mGraphic; }

 private:
  uint32_t mWidth;
  uint32_t mHeight;
  int32_t mFlags = 0;
  TVec2 mAnchor;
  std::shared_ptr<TTextGraphic> mGraphic;
};

}  // namespace TL50
