/*
 * Looks a name up below the top modal window, giving null whenever the manager or the modal window
 * is missing.
 */
#include "game/windows/top_modal_search.h"

#include "core/window/modal_window.h"
#include "core/window/window_manager.h"

namespace TL50 {

TWindow* FindUnderTopModal(TWindowManager* manager, const TString& name) {
  TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
  return top != nullptr ? top->FindWindow(name, -1) : nullptr;
}

TWindow* FindUnderTopModal(const TString& name) { return FindUnderTopModal(GetWindowManager(), name); }

}  // namespace TL50
