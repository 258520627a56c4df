// A small number per thread: 0 for the main thread, 1, 2 ... for every other
// thread in the order in which they first ask. Code uses it to tell whether it
// runs on the main thread, and strings use it to know who made a buffer.
#pragma once

#include <cstdint>

namespace TL50 {

// The calling thread's index; a thread that has none yet takes the next one.
int32_t GetCurrentThreadIndex();

// Makes sure the calling thread has its index (called at thread start).
void AssignThreadIndex();

}  // namespace TL50
