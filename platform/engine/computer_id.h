// The computer identifier: 16 capital letters that stay the same for this
// machine (and the cheat codes made for it).
#pragma once

#include "core/base/tstring.h"

namespace TL50 {

// From the machine identifier file when it can be read (hashed, so the
// file's text is not given out); otherwise from an identifier kept in the
// user data folder, made on first use; without either, from a fresh one.
TString MakeComputerId(const TString& userFolder);

// The same, with the two sources named (for tests).
TString MakeComputerIdFrom(const TString& machineIdPath, const TString& userFolder);

}  // namespace TL50
