// The engine's metrics handler: each finished block becomes one line of the
// metrics file, named by the block. The engine object installs it at
// start-up when the setting "vanguard" is on or metrics posting is enabled.
//
// Main thread only.
#pragma once

#include "platform/metrics/metrics_handler.h"

namespace TL50 {

class TVanguardHandler : public TMetricsGameStateHandler {
 public:
  TVanguardHandler() = default;
  // Writes the timed blocks that are due and saves the play time.
  ~TVanguardHandler() override;

  void WriteBlock(const TStatusBlock& block, TMetricsState& recorder) override;
};

}  // namespace TL50
