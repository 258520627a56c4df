#include "core/window/window_deletion_watch.h"

#include <utility>

namespace TL50 {

TWindowDeletionWatch::TWindowDeletionWatch(std::function<void(TWindow*)> onDeleted)
    : mManager(GetWindowManager()), mOnDeleted(std::move(onDeleted)) {
  if (mManager != nullptr) mManager->AddDeletionListener(this);
}

TWindowDeletionWatch::~TWindowDeletionWatch() {
  // A manager that has gone in the meantime took its listeners with it.
  if (mManager != nullptr && GetWindowManager() == mManager) mManager->RemoveDeletionListener(this);
}

}  // namespace TL50
