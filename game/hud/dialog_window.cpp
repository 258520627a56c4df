/*
 * Runs the HUD message box. Init builds the caption and its shadow from the style,
 * PostChildrenInit places the arrow buttons around them, ShowMessage sets the text and starts a
 * time-out, and OnAnimate counts it down. Each message shown gets a number, kept in a Lua table.
 * When the time-out ends, a Lua closure built from kWhileShownSource compares that table's number
 * with the one it was made for, so a late callback for an older message does nothing.
 */
#include "game/hud/dialog_window.h"

#include "core/base/debug_log.h"
#include "core/window/text.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"
#include "game/app/window_script_globals.h"
#include "game/hud/hud_script.h"
#include "game/windows/top_modal_search.h"

namespace TL50 {

namespace {

// Called with "ontimeexpire", the dialog's table of the message shown and
// the number of the message whose time-out ended: the function the script
// runs for the time-out (a Lua function, so that the callback may wait as
// any command may).
constexpr char kWhileShownSource[] =
    "local onTimeExpire, shown, message = ...\n"
    "return function(...) if shown.message == message then return onTimeExpire(...) end end\n";

}  // namespace

TDialogWindow::TDialogWindow() {
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    // Bound without clearOnDestroy: the global stays after this dialog is deleted but then reaches
    // nothing.
    globals->Bind(this, "ShowDialogWindow", this, &TDialogWindow::ShowDialogWindow);
  }
}

TWindow* TDialogWindow::Create() { return new TDialogWindow(); }

const void* TDialogWindow::GetClassId() { return reinterpret_cast<const void*>(&TDialogWindow::Create); }

TDialogWindow::~TDialogWindow() {
  // A time-out the script has not run yet finds no message of this dialog.
  if (mShownMessage) mShownMessage->SetFieldNil("message");
}

void TDialogWindow::Init(TWindowStyle& style) {
  TImage::Init(style);
  SetZOrder(1);
  const int32_t shadowX = style.GetInt("shadowposx", 1);
  const int32_t shadowY = style.GetInt("shadowposy", 1);
  const int32_t offsetX = style.GetInt("textoffsetx", 0);
  const int32_t offsetY = style.GetInt("textoffsety", 0);
  mOnInit = GetStyleFunction(style, "oninit", *this);
  mOnTimeExpire = GetStyleFunction(style, "ontimeexpire", *this);
  // The table starts with message 0, matching mMessageNumber before any ShowMessage.
  if (mOnTimeExpire) {
    lua_State* L = mOnTimeExpire->GetState();
    lua_newtable(L);
    mShownMessage = std::make_unique<TLuaTable>(L);
    lua_pushnumber(L, double(mMessageNumber));
    mShownMessage->SetField("message");
  }

  mText = new TText();
  AddChild(mText, true);
  mShadowText = new TText();
  AddChild(mShadowText, true);

  RaiseScriptFunction(mOnInit.get());

  mShadowText->CreateGraphic("arial", 18, TColor(0, 0, 0, 1), kCaptionWidth, kCaptionHeight, 4, TString());
  mText->CreateGraphic("arial", 18, TColor(1, 1, 1, 1), kCaptionWidth, kCaptionHeight, 4, TString());
  // The caption goes just in front of its shadow, so it is drawn over it.
  mText->MoveNextTo(mShadowText);

  // Halves of unsigned sizes, as the layout has always taken them.
  const int32_t centred = int32_t(uint32_t(GetWidth()) / 2 - uint32_t(mText->GetWidth()) / 2);
  // Worked: an 800-wide dialog with a 600-wide caption gives centred = 400 - 300 = 100; by default
  // the shadow sits one pixel right and one down.
  mText->SetPosition(offsetX + centred, offsetY);
  mShadowText->SetPosition(shadowX + centred + offsetX, shadowY + offsetY);
}

void TDialogWindow::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  mNextButton = FindWindow("hud_dialogwindow_nextBtn", -1);
  mPreviousButton = FindWindow("hud_dialogwindow_prevBtn", -1);
  const int32_t left = mText != nullptr ? mText->GetRect().left : 0;
  const int32_t captionWidth = mText != nullptr ? mText->GetWidth() : 0;
  if (mPreviousButton != nullptr) {
    // Worked: with caption left 100, caption width 600 and 40-wide buttons, the previous button
    // goes at x 45 and the next at 715, both 15 down.
    mPreviousButton->SetPosition(left - mPreviousButton->GetWidth() - kButtonGap, kButtonGap);
    mPreviousButton->SetVisible(false);
  }
  if (mNextButton != nullptr) {
    mNextButton->SetPosition(left + captionWidth + kButtonGap, kButtonGap);
    mNextButton->SetVisible(false);
  }
  if (TWindow* inventory = FindUnderTopModal("Inventory")) inventory->SetZOrder(1);
}

bool TDialogWindow::OnAnimate() {
  TWindow::OnAnimate();
  if (!mTimingOut) return false;
  if (mTimer.Update(int32_t(HudNow()))) return true;
  // The flag is cleared and the animation detached before raising, so the callback comes once per
  // time-out.
  mTimingOut = false;
  DetachAnim();
  RaiseTimeExpired();
  return true;
}

void TDialogWindow::RaiseTimeExpired() {
  if (!mOnTimeExpire || !mShownMessage) return;
  lua_State* L = mOnTimeExpire->GetState();
  const TLuaStackGuard guard(L);
  // The stack guard drops the chunk's result or error message on return; a load or call error is
  // logged and nothing is raised.
  int status = luaL_loadbuffer(L, kWhileShownSource, sizeof(kWhileShownSource) - 1, "ontimeexpire");
  if (status == 0) {
    mOnTimeExpire->Push(L);
    mShownMessage->Push(L);
    lua_pushnumber(L, double(mMessageNumber));
    status = lua_pcall(L, 3, 1, 0);
  }
  if (status != 0) {
    WriteLogLine(TString::Format("TDialogWindow[%s]: the time-out's function was not made: %s", GetName().CStr(),
                                 lua_tostring(L, -1)));
    return;
  }
  // Takes the closure left on top of the stack. Worked: the time-out ends on message 3, and the
  // script runs the closure after ShowMessage has made it 4; since 4 ~= 3, ontimeexpire is not
  // called.
  TLuaFunction whileShown(L);
  RaiseScriptFunction(&whileShown);
}

void TDialogWindow::Show(bool show) { SetVisible(show); }

void TDialogWindow::ShowMessage(const TString& text, bool show) {
  // The number is raised before the table is updated, so a time-out still pending for the previous
  // message stops matching.
  ++mMessageNumber;
  if (mShownMessage) {
    lua_pushnumber(mShownMessage->GetState(), double(mMessageNumber));
    mShownMessage->SetField("message");
  }
  SetText(text);
  ShowDialogWindow(show);
  TWindowManager* manager = GetWindowManager();
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  const double seconds = script != nullptr ? script->GetGlobalNumber("gDialogTimeOut") : 0.0;
  // Worked: 2.7 seconds starts 2; 100000 starts 86400; nil, zero or negative starts 0.
  StartTimeout(seconds > 0.0 && seconds < double(kMaxTimeout) ? int32_t(seconds) : (seconds > 0.0 ? kMaxTimeout : 0));
}

void TDialogWindow::SetText(const TString& text) {
  if (mText != nullptr) mText->SetLabel(text);
  if (mShadowText != nullptr) mShadowText->SetLabel(text);
}

void TDialogWindow::StartTimeout(int32_t seconds) {
  // Beyond a day the milliseconds would no longer fit the timer.
  if (seconds > kMaxTimeout) seconds = kMaxTimeout;
  // At most 86,400,000 ms, well inside int32_t.
  mTimer.Start(seconds * 1000);
  mTimingOut = true;
  StartAnim(16, 1);
}

void TDialogWindow::OnWindowDeleted(TWindow* window) {
  TWindowDeletionWatch::Forget(mNextButton, window);
  TWindowDeletionWatch::Forget(mPreviousButton, window);
  TWindowDeletionWatch::Forget(mText, window);
  TWindowDeletionWatch::Forget(mShadowText, window);
}

void TDialogWindow::RaiseScriptFunction(TLuaFunction* function) {
  PostHudCommand("DialogWindow:", GetName(), function);
}

}  // namespace TL50
