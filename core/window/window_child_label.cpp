// The caption of a window made of parts: its text child named "label".
#include "core/window/text.h"
#include "core/window/window.h"

namespace TL50 {

void TWindow::SetChildLabel(const TString& text) {
  if (TText* label = WindowCast<TText>(FindWindow(TString("label"), -1))) label->SetLabel(text);
}

TString TWindow::GetChildLabel() {
  TText* label = WindowCast<TText>(FindWindow(TString("label"), -1));
  return label != nullptr ? label->GetLabel() : TString("");
}

}  // namespace TL50
