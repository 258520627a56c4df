// What the window system needs of buttons: to tell a button from other
// windows, to click one (hot keys) and to run its action (the default and
// cancel buttons of Enter and Escape). The link answers for TButton
// (button.h); tests may install a link of their own.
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

// Null goes back to the link of TButton. The link must outlive its use.
void SetButtonLink(TButtonLink* link);
TButtonLink& GetButtonLink();

}  // namespace TL50
