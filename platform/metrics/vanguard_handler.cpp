#include "platform/metrics/vanguard_handler.h"

#include <vector>

namespace TL50 {

TVanguardHandler::~TVanguardHandler() {
  PumpTimedBlocks();
  // When another copy holds the file, the base's save tries again.
  if (IsEnabled()) GetRecorder().SaveTotalTime();
}

void TVanguardHandler::WriteBlock(const TStatusBlock& block, TMetricsState& recorder) {
  std::vector<TString> values;
  block.CollectValues(recorder, values);
  recorder.WriteLine(block.GetName(), values);
}

}  // namespace TL50
