// The objects told when the game window is being closed. The platform's
// window procedure calls NotifyCloseListeners on the main thread.
#pragma once

namespace TL50 {

class TSoundCloseListener {
 public:
  virtual ~TSoundCloseListener() = default;
  virtual void OnWindowClosing() = 0;
};

void AddCloseListener(TSoundCloseListener* listener);
void RemoveCloseListener(TSoundCloseListener* listener);
// Calls every listener, in the set's order.
void NotifyCloseListeners();

}  // namespace TL50
