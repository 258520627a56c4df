#include "core/window/button_link.h"

#include "core/base/debug_log.h"

namespace TL50 {

namespace {

// No widgets yet: nothing is a button.
class TNoButtons : public TButtonLink {
 public:
  bool IsButton(const TWindow*) override {
    if (!mLogged) {
      mLogged = true;
      WriteLogLine("TButtonLink: no button class is installed; hot keys, Enter and Escape find no buttons");
    }
    return false;
  }
  void Click(TWindow*) override {}
  bool DoAction(TWindow*) override { return false; }

 private:
  bool mLogged = false;
};

TNoButtons gNoButtons;
TButtonLink* gLink = nullptr;

}  // namespace

void SetButtonLink(TButtonLink* link) { gLink = link; }

TButtonLink& GetButtonLink() { return gLink != nullptr ? *gLink : gNoButtons; }

}  // namespace TL50
