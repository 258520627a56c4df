/*
 * Shows a TTextGraphic inside a sprite tree. Create builds the sprite and forwards colour, flags,
 * font and size to the graphic. SetFlags keeps the anchor in step with the alignment flags. Draw
 * combines the draw specs, then draws the text at the sprite's position minus the anchor, scaled
 * and turned from the transform's x axis. Bounds and hit testing are those of TSprite.
 */
#include "core/text/text_sprite.h"

#include <cmath>

namespace TL50 {

// The function's own address serves as a class id that is distinct for each class.
const void* TTextSprite::GetClassId() { return reinterpret_cast<const void*>(&TTextSprite::GetClassId); }

TTextSpriteHandle TTextSprite::Create(uint32_t width, uint32_t height, int32_t flags, const TString& fontName,
                                      int32_t fontSize, const TColor& colour, int32_t layer) {
  auto sprite = std::make_shared<TTextSprite>(width, height, layer);
  sprite->SetColor(colour);
  // Zero flags equal the default mFlags, so SetFlags and its anchor update are skipped.
  if (flags != 0) sprite->SetFlags(flags);
  if (!fontName.IsEmpty()) sprite->SetFont(fontName);
  sprite->SetFontSize(fontSize);
  return sprite;
}

TTextSprite::TTextSprite(uint32_t width, uint32_t height, int32_t layer)
    : TSprite(layer),
      mWidth(width),
      mHeight(height),
      mGraphic(TTextGraphic::Create(TString(), int32_t(width), int32_t(height), 0, TString(), 10,
                                    TColor(0.0f, 0.0f, 0.0f, 1.0f))) {}

void TTextSprite::SetFlags(int32_t flags) {
  mFlags = flags;
  mGraphic->SetFlags(flags);
  // The centre bit wins over the right bit; a 200-wide centred sprite has anchor x 100.
  mAnchor.x = (flags & kHAlignCenter) != 0 ? float(mWidth) / 2.0f : (flags & kHAlignRight) != 0 ? float(mWidth) : 0.0f;
  mAnchor.y = (flags & kVAlignCenter) != 0 ? float(mHeight) / 2.0f : (flags & kVAlignBottom) != 0 ? float(mHeight) : 0.0f;
}

void TTextSprite::Draw(const TDrawSpec& parentSpec, int32_t depth) {
  if (!IsVisible()) return;
  const TDrawSpec spec = TDrawSpec::Combine(GetDrawSpec(), parentSpec);
  // Drawing a child may change the list: walk a copy.
  const std::vector<TSpriteHandle> children = depth != 0 ? GetChildren() : std::vector<TSpriteHandle>();
  size_t next = 0;
  // Children before the first child with layer 0 or more are drawn behind the texture and text.
  for (; next < children.size() && children[next]->GetLayer() < 0; ++next) children[next]->Draw(spec, depth - 1);
  DrawTexture(spec);

  // The text scales and turns with the draw state's x axis, about its anchor.
  const TVec3& axis = spec.transform.rows[0];
  // The x axis's length is the scale and its angle is the turn; an axis (0, 2) gives scale 2 and
  // 90 degrees.
  const float scale = std::sqrt(axis.x * axis.x + axis.y * axis.y);
  const float degrees = std::atan2(axis.y, axis.x) / (2.0f * 3.14159265f) * 360.0f;
  mGraphic->SetRotation(degrees, int32_t(mAnchor.x), int32_t(mAnchor.y));
  const TVec3& at = spec.transform.rows[2];
  mGraphic->Draw(at.x - mAnchor.x, at.y - mAnchor.y, int32_t(mHeight), scale, spec.alpha, TTextureHandle());

  for (; next < children.size(); ++next) children[next]->Draw(spec, depth - 1);
}

TRect TTextSprite::GetRect(const TDrawSpec& parentSpec, int32_t depth) { return TSprite::GetRect(parentSpec, depth); }

bool TTextSprite::HitTest(const TPoint& point, const TDrawSpec& parentSpec, int32_t, int32_t depth) {
  // The -1 alpha threshold turns off the pixel test, leaving a bounds-only hit test.
  return TSprite::HitTest(point, parentSpec, -1, depth);
}

}  // namespace TL50
