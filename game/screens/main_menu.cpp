/*
 * Runs the main menu. The constructor binds "SetWelcomeName" for scripts and sets
 * "MainMenuScreenTime" to 1, and the destructor clears it. Init adds two hidden version tags.
 * PostChildrenInit sets the welcome texts, hides "More Games" when its cross-sell file is missing,
 * and raises the tags. Pressing Shift while Control is held shows the tags, and releasing either
 * key hides them.
 */
#include "game/screens/main_menu.h"

#include "core/file/file_api.h"
#include "core/settings/global_settings.h"
#include "core/window/key_code.h"
#include "core/window/modal_window.h"
#include "core/window/text.h"
#include "core/window/text_edit.h"
#include "core/window/window_manager.h"
#include "game/app/game_app.h"
#include "game/app/window_script_globals.h"
#include "game/hud/hud_script.h"
#include "game/hud/quill_button.h"
#include "platform/game_state/game_state.h"

namespace TL50 {

namespace {

// Keys are compared by their low byte: Control (0x88), Shift (0x87, the
// engine's ShiftKey) and 0xA0, the left Shift key's own code.
constexpr int32_t kControlByte = 0x88;
constexpr int32_t kShiftByte = 0x87;
constexpr int32_t kLeftShiftByte = 0xA0;

// Only the low byte counts, so key codes that differ in higher bits still match.
int32_t LowByte(int32_t key) { return key & 0xFF; }
bool IsShift(int32_t key) { return LowByte(key) == kShiftByte || LowByte(key) == kLeftShiftByte; }

void SetMainMenuScreenTime(int32_t on) {
  if (TGameState* state = TGameState::GetInstance()) state->SetStateInt("MainMenuScreenTime", on);
}

}  // namespace

// The name is escaped so that it shows as written. When the escaped name starts with '%', a
// backslash goes before it; any other name passes through unchanged.
TString WelcomeNameArgument(const TString& name) {
  const TString escaped = EscapeMarkup(name);
  return escaped.CharAt(0) == '%' ? TString("\\").Concat(escaped) : escaped;
}

TMainMenu::TMainMenu() {
  SetMainMenuScreenTime(1);
  if (TWindowScriptGlobals* globals = TWindowScriptGlobals::GetInstance()) {
    globals->Bind(this, "SetWelcomeName", this, &TMainMenu::SetWelcomeName);
  }
}

TWindow* TMainMenu::Create() { return new TMainMenu(); }

const void* TMainMenu::GetClassId() { return reinterpret_cast<const void*>(&TMainMenu::Create); }

TMainMenu::~TMainMenu() { SetMainMenuScreenTime(0); }

TText* TMainMenu::MakeTag(const char* name, const TColor& colour, int32_t x, int32_t y) {
  TText* tag = new TText();
  // Right-aligned in a 380 by 40 box, so the text ends at the box's right edge whatever its
  // length.
  tag->CreateGraphic("fonts/century", 15, colour, 380, 40, kHAlignRight + kVAlignCenter, TString(""));
  tag->SetName(name);
  tag->SetPosition(x, y);
  AddChild(tag, true);
  // Without a "version" setting the label is "version" followed by two spaces and nothing else.
  tag->SetLabel(TString::Format("version  %s", GetGlobalSetting("version", TString("")).CStr()));
  tag->SetVisible(false);
  return tag;
}

void TMainMenu::Init(TWindowStyle& style) {
  TWindow::Init(style);
  // The shadow lies 2 pixels right of and below the tag.
  MakeTag("tagDropShadow", TColor(0, 0, 0, 1), 622, 2);
  MakeTag("tag", TColor(1, 1, 1, 1), 620, 0);
}

void TMainMenu::PostChildrenInit(TWindowStyle& style) {
  SetWelcomeName();
  TWindow::PostChildrenInit(style);
  // The modal parent's focus goes to the menu, whose key handlers below drive the version tags.
  if (TModalWindow* modal = GetModalParent()) modal->SetFocusWindow(this);
  TWindow* moreGames = FindWindow("More Games", -1);
  if (moreGames != nullptr && !FileExists("xsell/xsell.xml")) moreGames->SetVisible(false);
  for (const char* name : {"tagDropShadow", "tag"}) {
    // Z-order 1 is set here, once every child exists.
    if (TWindow* tag = FindWindow(name, -1)) tag->SetZOrder(1);
  }
  if (TGameApp* app = TGameApp::GetInstance()) app->SetGameCursorByName("cursor/cursor");
}

void TMainMenu::SetWelcomeName() {
  TGameApp* app = TGameApp::GetInstance();
  // With no users, the welcome texts hide, the change-player button is disabled and its captions
  // hide.
  const bool hasPlayer = app != nullptr && app->GetNumUsers() > 0;
  TString welcome;
  if (hasPlayer) {
    welcome = HudTableText("welcome", WelcomeNameArgument(app->GetCurrentUserName()));
  }
  for (const char* name : {"welcome", "welcome_shadow"}) {
    TWindow* window = FindWindow(name, -1);
    if (window == nullptr) continue;
    if (hasPlayer) {
      if (TText* text = WindowCast<TText>(window)) text->SetLabel(welcome);
    }
    window->SetVisible(hasPlayer);
  }
  if (TQuillButton* button = WindowCast<TQuillButton>(FindWindow("changeplayer", -1))) button->SetEnabled(hasPlayer);
  for (const char* name : {"changeplayer_text", "changeplayer_text_dropshadow"}) {
    if (TWindow* window = FindWindow(name, -1)) window->SetVisible(hasPlayer);
  }
}

void TMainMenu::ShowVersionTag(bool show) {
  for (const char* name : {"tagDropShadow", "tag"}) {
    if (TWindow* tag = FindWindow(name, -1)) tag->SetVisible(show);
  }
}

bool TMainMenu::OnKeyDown(int32_t key, int32_t /*modifiers*/) {
  // mControlHeld records Control between key events, since the modifiers argument is not read.
  if (LowByte(key) == kControlByte) mControlHeld = true;
  // mTagShown makes a repeated Shift press show the tags only once.
  if (IsShift(key) && mControlHeld && !mTagShown) {
    mTagShown = true;
    ShowVersionTag(true);
  }
  return true;
}

bool TMainMenu::OnKeyUp(int32_t key) {
  if (LowByte(key) == kControlByte) mControlHeld = false;
  // Releasing either key hides the tags; releasing Shift leaves mControlHeld set, so another Shift
  // press shows them again.
  if ((LowByte(key) == kControlByte || IsShift(key)) && mTagShown) {
    mTagShown = false;
    ShowVersionTag(false);
  }
  return true;
}

}  // namespace TL50
