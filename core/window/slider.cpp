/*
 * Builds the slider from style settings once, keeps the thumb where the value says, and turns
 * pointer input into drags and messages. Init sets the value quietly, then the rail and thumb
 * pictures, each of which recomputes the thickness across the rail; the thumb is placed again at
 * the end because its size changes with its picture. A press on the thumb starts a drag that keeps
 * the slider on the mouse-leave watch list until release, and each move sets the value from the
 * pointer. Draw paints only the three rail pieces; the thumb, once a child, draws itself.
 */
#include "core/window/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/base/color.h"
#include "core/base/debug_log.h"
#include "core/effect/effect_2d.h"
#include "core/render/renderer.h"
#include "core/render/vertex_array.h"
#include "core/script/script_message.h"
#include "core/texture/surface_texture.h"
#include "core/window/image.h"
#include "core/window/window_style.h"

namespace TL50 {

TSlider::TSlider() : mThumb(new TImage()) {}

TWindow* TSlider::Create() { return new TSlider(); }

const void* TSlider::GetClassId() { return reinterpret_cast<const void*>(&TSlider::Create); }

TSlider::~TSlider() {
  // A thumb that never became a child is still ours.
  if (!mThumbAdded) delete mThumb;
}

// The flag makes the add happen once and tells the destructor that the children list now owns the
// thumb.
void TSlider::AddThumb() {
  if (mThumbAdded || mThumb == nullptr) return;
  mThumbAdded = true;
  AddChild(mThumb, true);
}

// Every use of the thumb below checks it for null, so a slider that has lost its thumb ignores the
// pointer and skips placing it.
void TSlider::OnWindowDeleted(TWindow* window) { TWindowDeletionWatch::Forget(mThumb, window); }

void TSlider::Send(int32_t kind) {
  if (TWindow* parent = GetParent()) parent->BubbleMessage(new TMessage(kind, GetName(), this));
}

// ---- Value and geometry -------------------------------------------------------------

void TSlider::SetValue(float value, bool quiet) {
  // The clamp below would let a NaN through, since both comparisons with NaN are false, so it is
  // rejected here.
  if (std::isnan(value)) return;
  // For example 1.3 becomes 1 and -0.2 becomes 0.
  mValue = std::min(std::max(value, 0.0f), 1.0f);
  PlaceThumb();
  if (!quiet) Send(kSliderValChanged);
}

void TSlider::SetRailImages(const TTextureHandle& top, const TTextureHandle& middle, const TTextureHandle& bottom) {
  mRail[0] = top;
  mRail[1] = middle;
  mRail[2] = bottom;
  UpdateThickness();
}

void TSlider::SetThumbImages(const TTextureHandle& picture, const TTextureHandle& rollover) {
  mThumbPicture = picture;
  mThumbRollover = rollover;
  // Uses the scale already set; Init sets it before calling this.
  if (mThumb != nullptr) mThumb->SetImage(picture, mScale);
  AddThumb();
  UpdateThickness();
}

void TSlider::PlaceThumb() {
  if (mThumb == nullptr) return;
  if (mHorizontal) {
    // The thumb's left edge travels over the width minus the thumb's width: a width of 200, a
    // thumb of 20 and a value of 0.5 give x = 90.
    mThumb->SetPosition(int32_t(mValue * float(GetWidth() - mThumb->GetWidth())), mThumbOffset);
  } else {
    mThumb->SetPosition(mThumbOffset, int32_t(mValue * float(GetHeight() - mThumb->GetHeight())));
  }
}

void TSlider::UpdateThickness() {
  int32_t thickness = 0;
  for (const TTextureHandle& rail : mRail) {
    // Only the width of each rail picture counts, scaled: a width of 10 at scale 2 gives 20.
    if (rail) thickness = std::max(thickness, int32_t(mScale * float(rail->GetWidth())));
  }
  const int32_t thumbAcross = mThumb == nullptr ? 0 : mHorizontal ? mThumb->GetHeight() : mThumb->GetWidth();
  // A thumb 16 across with an offset of -6 needs 22, so that case wins over a rail of 20.
  mThickness = std::max(thickness, std::abs(mThumbOffset) + thumbAcross);
  // Only the extent across the rail changes; the length along it is kept.
  if (mHorizontal) {
    SetSize(GetWidth(), mThickness);
  } else {
    SetSize(mThickness, GetHeight());
  }
}

void TSlider::Init(TWindowStyle& style) {
  TWindow::Init(style);
  // The base window takes the style on every call, but the slider's own settings are read only the
  // first time.
  if (mInitialised) return;
  mInitialised = true;

  // When "hslider" reads as a non-negative number it decides; otherwise the box shape does, so w
  // 200 and h 20 make a horizontal slider.
  if (style.GetNumber("hslider", -1.0) >= 0.0) {
    mHorizontal = style.GetBool("hslider", false);
  } else {
    mHorizontal = style.GetInt("h", 0) < style.GetInt("w", 0);
  }
  const TString railTop = style.GetString("railtop", TString(""));
  const TString railMiddle = style.GetString("railmid", TString(""));
  const TString railBottom = style.GetString("railbot", TString(""));
  const TString thumb = style.GetString("sliderimage", TString(""));
  const TString thumbRollover = style.GetString("sliderrollimage", TString(""));
  const float scale = static_cast<float>(style.GetNumber("scale", 1.0));
  mThumbOffset = style.GetInt("yoffset", 0);
  // Quiet, so building the window sends no kSliderValChanged.
  SetValue(static_cast<float>(style.GetNumber("value", 0.0)), true);

  mScale = scale;
  SetRailImages(TL50::GetTexture(railTop), TL50::GetTexture(railMiddle), TL50::GetTexture(railBottom));
  SetThumbImages(TL50::GetTexture(thumb), TL50::GetTexture(thumbRollover));
  // Placed again because the SetValue above ran before the thumb had its picture size.
  PlaceThumb();
}

// ---- Pointer --------------------------------------------------------------------------

void TSlider::ShowThumbPicture(bool rollover) {
  // Without a rollover picture the normal one stays.
  const TTextureHandle& picture = rollover && mThumbRollover ? mThumbRollover : mThumbPicture;
  if (mThumb != nullptr && mThumb->GetTexture() != picture) mThumb->SetImage(picture, mScale);
}

bool TSlider::OnMouseDown(const TPoint& point) {
  if (mThumb == nullptr) return false;
  const TRect thumb = mThumb->GetRect();
  if (thumb.Contains(point)) {
    // The press point inside the thumb is kept so that the same point of the thumb stays under the
    // pointer during the drag.
    mGrab = TPoint(point.x - thumb.left, point.y - thumb.top);
    TrackMouseLeave(true);
    mDragging = 1;
    return true;
  }
  // A press on the rail left of or above the thumb pages up, one right of or below it pages down;
  // either way the press is handled.
  const bool before = mHorizontal ? point.x < thumb.left : point.y < thumb.top;
  Send(before ? kSliderPageUp : kSliderPageDown);
  return true;
}

bool TSlider::OnMouseMove(const TPoint& point) {
  if (mThumb == nullptr) return false;
  const bool onThumb = mThumb->GetRect().Contains(point);
  ShowThumbPicture(onThumb || mDragging != 0);
  // While dragging the watch is kept even outside the slider; otherwise leaving drops it and
  // restores the normal picture.
  if (GetClientRect().Contains(point) || mDragging != 0) {
    TrackMouseLeave(true);
  } else {
    TrackMouseLeave(false);
    ShowThumbPicture(false);
  }
  if (mDragging == 0) return false;

  const int32_t room = mHorizontal ? GetWidth() - mThumb->GetWidth() : GetHeight() - mThumb->GetHeight();
  // A thumb as long as the rail has nowhere to go: the value stays.
  if (room <= 0) return true;
  // With a grab of 5, a pointer at 95 and 180 of room, the value becomes 0.5; SetValue clamps
  // moves past the ends and sends kSliderValChanged on each move.
  const int32_t along = mHorizontal ? point.x - mGrab.x : point.y - mGrab.y;
  SetValue(float(along) / float(room), false);
  return true;
}

bool TSlider::OnMouseUp(const TPoint& point) {
  // Only a drag this slider began is ended here.
  if (mDragging == 0) return false;
  mDragging = 0;
  // The picture follows where the button is released, and a release outside the slider also leaves
  // the watch list.
  ShowThumbPicture(mThumb != nullptr && mThumb->GetRect().Contains(point));
  if (!GetClientRect().Contains(point)) {
    TrackMouseLeave(false);
    ShowThumbPicture(false);
  }
  Send(kSliderMouseUp);
  mGrab = TPoint();
  return true;
}

bool TSlider::OnMouseLeave() {
  // Leaving during a drag is ignored so the drag goes on outside.
  if (mDragging != 0) return true;
  ShowThumbPicture(false);
  TrackMouseLeave(false);
  return true;
}

// ---- Drawing --------------------------------------------------------------------------

void TSlider::DrawRailPiece(const TTextureHandle& texture, int32_t start, int32_t length) {
  TRenderer* renderer = TRenderer::GetInstance();
  const int32_t across = mHorizontal ? GetHeight() : GetWidth();
  const int32_t width = texture->GetWidth();
  // Centred across the rail, halved as integers: 30 across and a picture 11 wide give a0 = 9 and
  // a1 = 20.
  const float a0 = float((across - width) / 2);
  const float a1 = a0 + float(width);
  const float l0 = float(start);
  const float l1 = float(start + length);

  // The picture's own texture coordinates (a part of its surface, perhaps).
  TVec2 corners[4];
  TVec2 uv[2];
  texture->GetQuadCorners(TDrawSpec(), corners, uv);

  // A rail alpha of 0.5 gives 127, so the colour is white with 0x7F in the top byte.
  float alpha = mRailAlpha * 255.0f;
  alpha = std::min(std::max(alpha, 0.0f), 255.0f);
  const uint32_t color = (uint32_t(alpha) << 24) | 0x00FFFFFFu;
  // Corners in rail coordinates (across, along), upright as for a vertical
  // slider; a horizontal slider swaps the two.
  const TVec2 quad[4] = {TVec2(a0, l0), TVec2(a1, l0), TVec2(a1, l1), TVec2(a0, l1)};
  // Texture corners follow the quad's order, from uv[0] at the first corner to uv[1] at the
  // opposite one.
  const TVec2 tex[4] = {uv[0], TVec2(uv[1].x, uv[0].y), uv[1], TVec2(uv[0].x, uv[1].y)};
  // Two triangles, 0-1-2 and 0-2-3, cover the quad.
  static const int kTriangles[6] = {0, 1, 2, 0, 2, 3};
  TSpriteVertex vertices[6];
  for (int i = 0; i < 6; ++i) {
    const TVec2& p = quad[kTriangles[i]];
    vertices[i].position = mHorizontal ? TVec3(p.y, p.x, 0.1f) : TVec3(p.x, p.y, 0.1f);
    vertices[i].color = color;
    vertices[i].texCoord = tex[kTriangles[i]];
  }
  renderer->GetDefaultEffect()->SetTexture(texture);
  renderer->DrawVertices(kTriangleList, TVertexArray::FromSpriteVertices(vertices, 6));
}

void TSlider::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  T2dDrawScope scope;
  std::shared_ptr<T2dEffect> effect = renderer->GetDefaultEffect();
  if (!effect) return;
  // Swapping x and y for a horizontal slider reverses the triangles' winding, so culling is off
  // while the rail draws and the earlier mode is put back afterwards.
  effect->SetBlendMode(0);
  const int32_t previousCull = effect->GetCullMode();
  effect->SetCullMode(kEffectCullNone);

  const int32_t length = mHorizontal ? GetWidth() : GetHeight();
  // The caps take their pictures' unscaled heights and the middle stretches between them: a length
  // of 200 with caps of 10 and 12 gives a middle from 10 over 178.
  const int32_t topLength = mRail[0] ? mRail[0]->GetHeight() : 0;
  const int32_t bottomLength = mRail[2] ? mRail[2]->GetHeight() : 0;
  if (mRail[0]) DrawRailPiece(mRail[0], 0, topLength);
  if (mRail[1]) DrawRailPiece(mRail[1], topLength, length - topLength - bottomLength);
  if (mRail[2]) DrawRailPiece(mRail[2], length - bottomLength, bottomLength);

  effect->SetCullMode(previousCull);
}

}  // namespace TL50
