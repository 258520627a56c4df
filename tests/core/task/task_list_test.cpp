#include "core/task/task_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/core/task/fake_time.h"

namespace TL50 {
namespace {

// A task that writes its runs and its deletion into a shared journal and runs
// a test-given action inside its step.
class TJournalTask : public TTask {
 public:
  TJournalTask(std::string name, std::vector<std::string>* journal)
      : mName(std::move(name)), mJournal(journal) {}
  ~TJournalTask() override { mJournal->push_back("~" + mName); }
  bool Run() override {
    mJournal->push_back(mName);
    if (action) action();
    return keepRunning;
  }

  std::function<void()> action;
  bool keepRunning = true;

 private:
  std::string mName;
  std::vector<std::string>* mJournal;
};

class TDrawTask : public TAnimTask {
 public:
  bool Animate() override {
    ++runs;
    return true;
  }
  int runs = 0;
};

class TaskListTest : public ::testing::Test {
 protected:
  TJournalTask* Add(const std::string& name) {
    auto* task = new TJournalTask(name, &journal);
    list.AddTask(task);
    return task;
  }

  std::vector<std::string> journal;
  TTaskList list;
};

TEST_F(TaskListTest, ChangesMadeDuringAPassWaitForItsEnd) {
  TJournalTask* a = Add("a");
  TJournalTask* b = Add("b");
  TJournalTask* c = Add("c");
  TJournalTask* removed = nullptr;
  a->action = [&] {
    if (removed != nullptr) return;  // first pass only
    EXPECT_TRUE(list.RemoveTask(b));  // b stays until the pass ends
    EXPECT_TRUE(list.Contains(b));
    removed = b;
    Add("d");  // appended during the pass: visited by it
  };
  c->keepRunning = false;  // finished: deleted by the list
  list.RunTasks(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "c", "~c", "d"}));

  // b was handed back alive and undeleted; the next pass runs without it.
  EXPECT_FALSE(list.Contains(removed));
  EXPECT_FALSE(list.RemoveTask(removed));
  delete removed;
  journal.clear();
  list.RunTasks(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "d"}));
}

TEST_F(TaskListTest, ATaskAddedByTheLastTaskRunsInTheNextPass) {
  bool added = false;
  Add("a")->action = [&] {
    if (!added) Add("late");
    added = true;
  };
  list.RunTasks(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
  list.RunTasks(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "a", "late"}));
}

TEST_F(TaskListTest, DeleteAllTasksInsideAPassDeletesEveryTaskOnce) {
  TJournalTask* a = Add("a");
  TJournalTask* b = Add("b");
  Add("c");
  a->action = [&] {
    list.DeleteAllTasks();
    list.DeleteAllTasks();  // twice in one pass still deletes once
  };
  b->keepRunning = false;  // never runs: skipped once deletion is pending
  list.RunTasks(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "~a", "~b", "~c"}));
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(TaskListTest, AFinishedTaskAlsoPendingDeletionIsDeletedOnce) {
  TJournalTask* a = Add("a");
  Add("b");
  a->action = [&] { list.DeleteAllTasks(); };
  a->keepRunning = false;
  list.RunTasks(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "~a", "~b"}));
}

TEST_F(TaskListTest, TheDrawPhaseRunsPlainTasksAndDrawReadyAnimTasks) {
  TFakeTaskTime time;
  Add("plain");
  auto* animated = new TDrawTask();  // due at once
  list.AddTask(animated);
  list.RunTasks(kTaskDrawPhase);
  EXPECT_EQ(animated->runs, 0);
  animated->Schedule(100000, 1);  // not due for a long time
  animated->SetDrawReady(true);
  list.RunTasks(kTaskDrawPhase);  // the draw phase ignores the schedule...
  EXPECT_EQ(animated->runs, 1);
  list.RunTasks(0);  // ...and the update phase the draw-ready flag
  EXPECT_EQ(animated->runs, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"plain", "plain", "plain"}));
}

TEST_F(TaskListTest, DestroyingTheListDeletesItsTasks) {
  {
    TTaskList local;
    local.AddTask(new TJournalTask("x", &journal));
    local.AddTask(new TJournalTask("y", &journal));
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"~x", "~y"}));
}

}  // namespace
}  // namespace TL50
