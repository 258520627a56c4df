#include "core/task/task_list.h"

#include <algorithm>
#include <iterator>

namespace TL50 {

TTaskList::~TTaskList() { DeleteAllTasks(); }

bool TTaskList::Holds(const std::vector<TTask*>& list, const TTask* task) {
  return std::find(list.begin(), list.end(), task) != list.end();
}

void TTaskList::EraseFrom(std::vector<TTask*>& list, const TTask* task) {
  list.erase(std::remove(list.begin(), list.end(), task), list.end());
}

bool TTaskList::Contains(const TTask* task) const {
  return std::find(mTasks.begin(), mTasks.end(), task) != mTasks.end();
}

void TTaskList::AddTask(TTask* task) {
  if (task != nullptr) mTasks.push_back(task);
}

bool TTaskList::RemoveTask(TTask* task) {
  auto found = std::find(mTasks.begin(), mTasks.end(), task);
  if (found == mTasks.end()) return false;
  if (mIterating) {
    if (!Holds(mPendingRemovals, task)) mPendingRemovals.push_back(task);
  } else {
    mTasks.erase(found);
  }
  return true;
}

void TTaskList::DeleteAllTasks() {
  if (mIterating) {
    // Each task is named once, however often this runs in one pass, so the
    // end of the pass deletes it once.
    for (TTask* task : mTasks) {
      if (!Holds(mPendingRemovals, task)) mPendingRemovals.push_back(task);
      if (!Holds(mPendingDeletions, task)) mPendingDeletions.push_back(task);
    }
    return;
  }
  // A task's destructor may add or remove tasks: work on detached lists and
  // repeat until the destructors leave nothing behind.
  while (!mTasks.empty() || !mPendingDeletions.empty()) {
    std::list<TTask*> tasks;
    tasks.swap(mTasks);
    std::vector<TTask*> removals;
    removals.swap(mPendingRemovals);
    std::vector<TTask*> deletions;
    deletions.swap(mPendingDeletions);
    for (TTask* task : tasks) {
      if (!Holds(removals, task) && !Holds(deletions, task)) delete task;
    }
    for (TTask* task : deletions) delete task;
  }
  mPendingRemovals.clear();
}

void TTaskList::RunTasks(int32_t phase) {
  mIterating = true;
  for (auto it = mTasks.begin(); it != mTasks.end();) {
    const auto next = std::next(it);
    TTask* task = *it;
    if (!(!mPendingRemovals.empty() && Holds(mPendingRemovals, task)) && task->IsReady(phase) &&
        !task->Run()) {
      mTasks.erase(it);
      EraseFrom(mPendingDeletions, task);
      // Forget it everywhere, so a later task made at the same address is
      // not taken for it when the pass ends.
      EraseFrom(mPendingRemovals, task);
      delete task;
    }
    it = next;
  }
  mIterating = false;

  if (!mPendingRemovals.empty()) {
    std::vector<TTask*> removals;
    removals.swap(mPendingRemovals);
    for (TTask* task : removals) RemoveTask(task);
  }
  if (!mPendingDeletions.empty()) {
    std::vector<TTask*> deletions;
    deletions.swap(mPendingDeletions);
    for (TTask* task : deletions) delete task;
  }
}

}  // namespace TL50
