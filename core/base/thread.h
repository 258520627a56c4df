// A worker thread with a stop flag shared with its body.
//
// A subclass overrides Run, which loops until the flag it is given turns
// true. Stop (and the destructor) raise the flag and wait, polling every
// 20 ms, until Run has returned. A subclass whose Run uses its own members
// must call Stop in its own destructor, before those members go.
#pragma once

#include <atomic>
#include <cstdint>

namespace TL50 {

struct TThreadData;

class TThread {
 public:
  // Priorities for Start; every other value leaves the normal priority.
  enum : int32_t {
    kPriorityIdle = -2,
    kPriorityBelowNormal = -1,
    kPriorityNormal = 0,
    kPriorityAboveNormal = 1,
  };

  TThread();
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // The thread body; returns once *stopFlag is true.
  virtual void Run(std::atomic<bool>* stopFlag) = 0;

  // Raises the stop flag.
  virtual void RequestStop();

  // Starts the body on a new thread. False (logged) when the previous body is
  // still running or no thread could be made. A priority the process may not
  // take (raising it, without privileges) is quietly left normal.
  bool Start(int32_t priority = kPriorityNormal);

  bool IsStopRequested() const;

  // RequestStop, then waits until the body has returned, joins the thread and
  // clears the stop flag. Returns at once when no thread was started.
  void Stop();

 private:
  TThreadData* mData;
};

}  // namespace TL50
