/*
 * Drives a tutorial bubble's fade from its own draw calls. Init reads the style, builds the
 * TToolTipGraphic and gives it its text and frame once. Show flips mShown and restarts the clock
 * when the state changes. Draw adds the time between draws to mElapsed, turns it into an alpha for
 * the fade in or out, and draws the graphic at that alpha. mLastTime of 0 marks that there was no
 * previous draw, so each restart begins with a zero step.
 */
#include "game/hud/tutorial_window.h"

#include "core/render/renderer.h"
#include "core/texture/surface_texture.h"
#include "core/script/lua_wrappers.h"
#include "core/window/window_host.h"
#include "core/window/window_manager.h"
#include "core/window/window_style.h"
#include "game/hud/hud_script.h"
#include "game/hud/tool_tip_graphic.h"

namespace TL50 {

namespace {

// The texture of the name; a missing one is logged once by the lookup.
TTextureHandle FramePiece(const TString& name) { return name.IsEmpty() ? TTextureHandle() : GetTexture(name); }

}  // namespace

TTutorialWindow::TTutorialWindow() = default;

TWindow* TTutorialWindow::Create() { return new TTutorialWindow(); }

const void* TTutorialWindow::GetClassId() { return reinterpret_cast<const void*>(&TTutorialWindow::Create); }

TTutorialWindow::~TTutorialWindow() = default;

void TTutorialWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  const TTextureHandle left = FramePiece(style.GetString("lefttex", ""));
  const TTextureHandle middle = FramePiece(style.GetString("middletex", ""));
  const TString rightName = style.GetString("righttex", "");
  mRightPiece = FramePiece(rightName);
  // The highlighted twin is optional: only asked for when it exists.
  const TString overName = rightName.Concat("_over");
  if (!rightName.IsEmpty() && HasTexture(overName)) mRightPieceOver = GetTexture(overName);

  const bool vertical = style.GetBool("vertical", false);
  const TVec2 position(float(style.GetNumber("posx", 0.0)), float(style.GetNumber("posy", 0.0)));
  // Both are milliseconds, compared directly with mElapsed in Draw.
  mFadeIn = style.GetInt("fadein", 1000);
  mFadeOut = style.GetInt("fadeout", 300);
  const TString text = HudTableText(GetName());

  mGraphic = std::make_unique<TToolTipGraphic>();
  mShowCommand = GetStyleFunction(style, "onshow", *this);
  mTimeoutCommand = GetStyleFunction(style, "ontimeout", *this);
  // Runs before the graphic has its style and text; with "visible" true it posts "onshow" now,
  // with delay 0, so the fade-in starts on the first draw.
  Show(style.GetBool("visible", false), 0);

  // The window fades the graphic itself.
  mGraphic->SetStyle(0.0f, style.GetString("font", ""), style.GetInt("fontsize", 0),
                     style.GetColor("fontcolor", TColor(0, 0, 0, 1)), style.GetInt("shadowx", 0),
                     style.GetInt("shadowy", 0));
  mGraphic->SetFrame(left, middle, mRightPiece, vertical, 0);
  // Text and position are set only here; later shows and hides change only the alpha.
  mGraphic->Show(this, text, position);
}

void TTutorialWindow::Show(bool show, int32_t delay) {
  // The delay is taken on every call, so a repeated show moves the fade-in start without
  // restarting the clock: at mElapsed 400, a repeat Show(true, 600) gives t = -200 and alpha 0.
  mDelay = delay;
  if (show) {
    SetVisible(true);
    SetZOrder(1);
    PostCommand(mShowCommand.get());
  }
  if (show != mShown) {
    mShown = show;
    mElapsed = 0;
    mLastTime = 0;
  }
  SetActive(false);
}

void TTutorialWindow::PostCommand(TLuaFunction* command) { PostHudCommand("TutorialWindow:", GetName(), command); }

void TTutorialWindow::Draw() {
  // Once a hidden bubble has faded out, draws return here with the clock held at zero, so
  // "ontimeout" is posted only on the draw where alpha first reaches 0.
  if (!mShown && mAlpha <= 0.0f) {
    mElapsed = 0;
    mLastTime = 0;
    return;
  }
  const uint32_t now = HudNow();
  if (mLastTime == 0) mLastTime = now;
  // The unsigned difference stays correct across a wrap of the timer before it is narrowed.
  mElapsed += int32_t(now - mLastTime);
  mLastTime = now;

  if (mShown) {
    // Example: delay 500, fadein 1000, mElapsed 750 gives t = 250 and alpha 0.25; fadein 0 goes
    // straight to 1 without dividing.
    const int32_t t = mElapsed - mDelay;
    if (t < 0) {
      mAlpha = 0.0f;
    } else if (t < mFadeIn) {
      mAlpha = float(t) / float(mFadeIn);
    } else {
      mAlpha = 1.0f;
    }
  } else {
    // The fade-out starts from 1 whatever alpha the fade-in had reached: fadeout 300 with mElapsed
    // 150 gives 0.5, and fadeout 0 gives 0 at once.
    mAlpha = mElapsed < mFadeOut ? 1.0f - float(mElapsed) / float(mFadeOut) : 0.0f;
    if (mAlpha <= 0.0f) PostCommand(mTimeoutCommand.get());
  }

  if (!mGraphic) return;
  // The fade above has already advanced when the 2D scope fails to begin and nothing is drawn.
  T2dDrawScope scope;
  if (!scope.IsBegun()) return;
  mGraphic->Draw(mAlpha);
}

}  // namespace TL50
