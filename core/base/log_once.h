// Log lines written once per process for each key: a missing picture, sound
// or script named on every frame, or a stand-in reached many times, leaves
// one line in the log rather than thousands.
//
// Any thread.
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// Writes message as a log line the first time key is seen; later calls with
// the same key write nothing. Answers whether the line was written.
bool WriteLogLineOnce(const TString& key, const TString& message);

// Forgets every key (tests that count lines start from a clean slate).
void ResetLogOnceKeys();

}  // namespace TL50
