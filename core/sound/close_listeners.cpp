#include "core/sound/close_listeners.h"

#include <set>
#include <vector>

namespace TL50 {

namespace {

std::set<TSoundCloseListener*>& Listeners() {
  static std::set<TSoundCloseListener*>* listeners = new std::set<TSoundCloseListener*>();
  return *listeners;
}

}  // namespace

void AddCloseListener(TSoundCloseListener* listener) {
  if (listener != nullptr) Listeners().insert(listener);
}

void RemoveCloseListener(TSoundCloseListener* listener) { Listeners().erase(listener); }

void NotifyCloseListeners() {
  // A copy, so a listener may leave the set while it is told.
  const std::vector<TSoundCloseListener*> listeners(Listeners().begin(), Listeners().end());
  for (TSoundCloseListener* listener : listeners) listener->OnWindowClosing();
}

}  // namespace TL50
