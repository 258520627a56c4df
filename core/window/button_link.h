// What the window system needs of buttons, which the widgets provide: to
// tell a button from other windows, to click one (hot keys) and to run its
// action (the default and cancel buttons of Enter and Escape).
//
// The widgets install their link at start-up. Until they do, no window is a
// button: hot keys log that their button is missing and Enter and Escape
// become kDefaultAction messages (the stand-in logs once that there are no
// buttons).
#pragma once

namespace TL50 {

class TWindow;

class TButtonLink {
 public:
  virtual ~TButtonLink() = default;
  virtual bool IsButton(const TWindow* window) = 0;
  // The button's click: its pressed sound and its action.
  virtual void Click(TWindow* button) = 0;
  // The button's action; true when it took the button out of the screen's
  // tree (closed or replaced its dialog).
  virtual bool DoAction(TWindow* button) = 0;
};

// Null goes back to the stand-in. The link must outlive its use.
void SetButtonLink(TButtonLink* link);
TButtonLink& GetButtonLink();

}  // namespace TL50
