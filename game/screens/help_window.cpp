/*
 * Drives the help screen's image. Once the children exist, each hot-spot child gets a move action
 * that calls OnHotSpot, which shows the string-table text named after that spot in mHelpText.
 * Pointer moves over the image itself show the title label instead. The constructor sets the
 * game-state value to 1 and the destructor sets it back to 0.
 */
#include "game/screens/help_window.h"

#include <memory>

#include "core/window/button.h"
#include "core/window/text.h"
#include "game/hud/hud_script.h"
#include "game/world/hot_spot.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

constexpr const char kScreenTime[] = "HelpScreenTime";
constexpr const char kTitleLabel[] = "help_title";

void SetHelpScreenTime(int32_t value) {
  // Without a game-state instance nothing is recorded.
  if (TGameState* state = TGameState::GetInstance()) state->SetStateInt(kScreenTime, value);
}

}  // namespace

THelpWindow::THelpWindow() { SetHelpScreenTime(1); }

THelpWindow::~THelpWindow() { SetHelpScreenTime(0); }

TWindow* THelpWindow::Create() { return new THelpWindow(); }

const void* THelpWindow::GetClassId() { return reinterpret_cast<const void*>(&THelpWindow::Create); }

void THelpWindow::PostChildrenInit(TWindowStyle& style) {
  TImage::PostChildrenInit(style);
  for (TWindow* child : GetChildren()) {
    if (THotSpot* spot = WindowCast<THotSpot>(child)) {
      // The action holds this window's pointer, so OnHotSpot runs on this screen for every move
      // over that spot.
      spot->SetMoveAction(std::make_unique<THotSpot::TCallbackAction<THelpWindow>>(this, &THelpWindow::OnHotSpot));
    } else if (WindowCast<TButton>(child) == nullptr) {
      child->SetActive(false);
    }
  }
  mHelpText = WindowCast<TText>(FindWindow("helpText", -1));
}

void THelpWindow::OnWindowDeleted(TWindow* window) { TWindowDeletionWatch::Forget(mHelpText, window); }

bool THelpWindow::OnMouseMove(const TPoint& point) {
  TImage::OnMouseMove(point);
  ShowLabel(kTitleLabel);
  return true;
}

void THelpWindow::OnHotSpot(THotSpot* spot) {
  if (spot != nullptr) ShowLabel(spot->GetName());
}

void THelpWindow::ShowLabel(const TString& label) {
  // Nothing is shown when no "helpText" was found, or after OnWindowDeleted cleared mHelpText
  // because a script destroyed it.
  if (mHelpText != nullptr) mHelpText->SetLabel(HudTableText(label));
}

}  // namespace TL50
