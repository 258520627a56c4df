/*
 * Hands the command line to the core's keeper and reads it back from there.
 */
#include "platform/process_command_line.h"

namespace TL50 {

void PublishCommandLine(const char* commandLine) {
  SetProcessCommandLine(TString(commandLine != nullptr ? commandLine : ""));
}

TString GetPublishedCommandLine() { return GetProcessCommandLine(); }

}  // namespace TL50
