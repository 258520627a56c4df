// Programs run from their own folder, so that "::assets/settings.xml" and
// the asset tree beside them are found wherever they are started from.
#pragma once

namespace TL50 {

// Makes the running program's folder the current one; says so on stderr
// (with the program's name) when it cannot.
void EnterProgramFolder(const char* programName);

}  // namespace TL50
