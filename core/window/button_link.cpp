/*
 * Answers the button link's questions for TButton by casting the window and calling its own Click
 * or DoAction. A link installed with SetButtonLink takes over until null is set again.
 */
#include "core/window/button_link.h"

#include "core/window/button.h"

namespace TL50 {

namespace {

class TButtonWidgetLink : public TButtonLink {
 public:
  bool IsButton(const TWindow* window) override {
    return WindowCast<TButton>(const_cast<TWindow*>(window)) != nullptr;
  }
  void Click(TWindow* button) override {
    if (TButton* cast = WindowCast<TButton>(button)) cast->Click();
  }
  bool DoAction(TWindow* button) override {
    TButton* cast = WindowCast<TButton>(button);
    return cast != nullptr && cast->DoAction();
  }
};

TButtonWidgetLink gButtons;
TButtonLink* gLink = nullptr;

}  // namespace

void SetButtonLink(TButtonLink* link) { gLink = link; }

// A non-null installed link always wins over the built-in one.
TButtonLink& GetButtonLink() { return gLink != nullptr ? *gLink : gButtons; }

}  // namespace TL50
