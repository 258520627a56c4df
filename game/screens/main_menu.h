// The main menu (window type "MainMenu"): the main-menu script builds its
// buttons and texts as children; the menu adds the welcome line with the
// current player's name, the change-player controls, the "More Games"
// button that only shows when the cross-sell content is installed, and a
// version tag that shows while Control and then Shift are held.
//
// Children found by name at any depth (missing ones are skipped):
// "welcome" and "welcome_shadow" (texts), "changeplayer" (a quill button),
// "changeplayer_text" and "changeplayer_text_dropshadow", "More Games".
// The menu makes "tagDropShadow" and "tag" itself.
//
// While it exists the game state "MainMenuScreenTime" is 1 (menu time for
// the metrics). Script function: "SetWelcomeName" (does nothing once the
// menu is gone). The menu consumes every key that reaches it.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/color.h"
#include "core/base/tstring.h"
#include "core/window/window.h"

namespace TL50 {

class TText;

class TMainMenu : public TWindow {
 public:
  TMainMenu();

  // The creator of the "MainMenu" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TMainMenu"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TMainMenu() override;

  // Makes the hidden version tag and its shadow.
  void Init(TWindowStyle& style) override;
  // Fills the welcome line, takes the focus, hides "More Games" without
  // "xsell/xsell.xml", puts the tag in front and shows the game cursor.
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnKeyDown(int32_t key, int32_t modifiers) override;
  bool OnKeyUp(int32_t key) override;

  // The welcome line with the current player's name ("welcome" of the
  // string table; the name shows as typed), and the change-player controls
  // on; both off without players.
  void SetWelcomeName();
  void ShowVersionTag(bool show);

  bool IsTagShown() const { return mTagShown; }

 private:
  TText* MakeTag(const char* name, const TColor& colour, int32_t x, int32_t y);

  bool mControlHeld = false;
  bool mTagShown = false;
};

// The player's name as the argument of a looked-up text: "\" and "<" are
// escaped for the markup, and a leading "%" too, so the string table takes
// it as a plain argument; the name then shows as typed.
TString WelcomeNameArgument(const TString& name);

}  // namespace TL50
