/*
 * Turns a window into a hover area. The first pointer move over it opens a tool-tip overlay. The
 * overlay closes when the pointer leaves or moves outside the client rect. PostChildrenInit builds
 * the TToolTipGraphic from the style, OnMouseMove opens the overlay and shows the graphic, and
 * OnMouseLeave closes and hides it. OnAnimate passes the graphic the time between animation steps
 * so its fade advances. mOverlay is the state these share: it is non-null while a tip is open.
 */
#include "game/hud/tool_tip_window.h"

#include "core/texture/surface_texture.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/hud/tool_tip_overlay_window.h"

namespace TL50 {

namespace {

// An empty name yields an empty handle without any lookup, so a style that leaves a frame piece
// out gets no texture for it.
TTextureHandle TextureNamed(const TString& name) { return name.IsEmpty() ? TTextureHandle() : GetTexture(name); }
}  // namespace

TToolTipWindow::TToolTipWindow() = default;

// Runs before the members are destroyed, so the overlay is closed while the graphic it was opened
// with still exists.
TToolTipWindow::~TToolTipWindow() {
  TToolTipOverlayWindow::Close(mOverlay);
  mOverlay = nullptr;
}

TWindow* TToolTipWindow::Create() { return new TToolTipWindow(); }

// The address of Create serves as this class's id; IsKindOf compares against it before asking the
// base class.
const void* TToolTipWindow::GetClassId() { return reinterpret_cast<const void*>(&TToolTipWindow::Create); }

void TToolTipWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  mGraphic = std::make_unique<TToolTipGraphic>();
  // Each key falls back to its default when absent; numbers come back as doubles and are narrowed
  // here, fadein to float and the sizes and offsets to int32_t.
  mGraphic->SetStyle(float(style.GetNumber("fadein", 0.0)), style.GetString("font", ""),
                     int32_t(style.GetNumber("fontsize", 0.0)), style.GetColor("fontcolor", TColor(0, 0, 0, 1)),
                     int32_t(style.GetNumber("shadowx", 0.0)), int32_t(style.GetNumber("shadowy", 0.0)));
  mGraphic->SetFrame(TextureNamed(style.GetString("left", "")), TextureNamed(style.GetString("mid", "")),
                     TextureNamed(style.GetString("right", "")), style.GetBool("vertical", false),
                     int32_t(style.GetNumber("border", 0.0)));
  mText = style.GetString("text", "");
  mPosition = TVec2(float(style.GetNumber("posx", 0.0)), float(style.GetNumber("posy", 0.0)));
  StartAnim(kWindowAnimPeriodMs, 1);
}

bool TToolTipWindow::OnMouseMove(const TPoint& point) {
  if (mOverlay != nullptr) {
    if (!GetClientRect().Contains(point)) OnMouseLeave();
    return false;
  }
  if (!mGraphic) return false;
  mOverlay = TToolTipOverlayWindow::Open(mGraphic.get());
  // When the overlay cannot be opened nothing is shown, and the next move tries again.
  if (mOverlay == nullptr) return false;
  mGraphic->Show(this, mText, mPosition);
  // Leave tracking is requested only once a tip is open, and OnMouseLeave turns it off again.
  TrackMouseLeave(true);
  return false;
}

bool TToolTipWindow::OnMouseLeave() {
  if (mOverlay != nullptr) {
    TToolTipOverlayWindow::Close(mOverlay);
    mOverlay = nullptr;
    if (mGraphic) mGraphic->Hide();
  }
  TrackMouseLeave(false);
  return false;
}

bool TToolTipWindow::OnAnimate() {
  const int32_t now = int32_t(HudNow());
  if (mLastTime == 0) mLastTime = now;
  // mLastTime advances on every step, tip or no tip, so a tip opened after a long hidden spell
  // starts from one step rather than the whole gap; the first step ever, with mLastTime 0, is 0
  // ms.
  const int32_t elapsed = now - mLastTime;
  mLastTime = now;
  if (mOverlay != nullptr && mGraphic) {
    mGraphic->UpdateFade(elapsed);
    if (TWindowManager* manager = GetWindowManager()) manager->Invalidate();
  }
  return true;
}

}  // namespace TL50
