// Finding a window by name among everything the top modal window holds.
//
// Main thread only.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

class TWindow;
class TWindowManager;

// The first window of that name at any depth under the manager's top modal
// window; null without a manager, a modal window or such a window.
TWindow* FindUnderTopModal(TWindowManager* manager, const TString& name);
// The same under the process's window manager.
TWindow* FindUnderTopModal(const TString& name);

}  // namespace TL50
