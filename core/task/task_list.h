// A list of tasks run in the order they were added, once per pass. The
// platform data owns one list and every modal window another; the window
// manager runs them with phase 0 (update) in its update step and phase 1
// (draw) in its draw pass.
//
// The list owns its tasks as far as deletion goes: a task whose Run answers
// false is deleted, and so is every task when DeleteAllTasks runs (and when
// the list is destroyed). RemoveTask hands a task back undeleted.
//
// A task may add, remove or delete tasks of the list that is running it:
// additions join the list at once (and are visited by the same pass unless
// added while the last task ran); removals and DeleteAllTasks take effect
// when the pass ends, and the tasks they name are skipped for the rest of
// it. RunTasks is not called again from inside one of its own passes.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "core/task/task.h"

namespace TL50 {

class TTaskList {
 public:
  TTaskList() = default;
  ~TTaskList();
  TTaskList(const TTaskList&) = delete;
  TTaskList& operator=(const TTaskList&) = delete;

  // Appends the task (null is ignored).
  void AddTask(TTask* task);
  // False when the task is not in the list. During a pass the task stays
  // until the pass ends but is skipped from now on.
  bool RemoveTask(TTask* task);
  // Deletes every task; during a pass, when the pass ends.
  void DeleteAllTasks();
  // One pass over the tasks that are ready in the phase.
  void RunTasks(int32_t phase);

  bool IsRunning() const { return mIterating; }
  bool Contains(const TTask* task) const;
  bool IsEmpty() const { return mTasks.empty(); }

 private:
  static bool Holds(const std::vector<TTask*>& list, const TTask* task);
  static void EraseFrom(std::vector<TTask*>& list, const TTask* task);

  bool mIterating = false;
  std::list<TTask*> mTasks;
  std::vector<TTask*> mPendingRemovals;
  std::vector<TTask*> mPendingDeletions;
};

}  // namespace TL50
