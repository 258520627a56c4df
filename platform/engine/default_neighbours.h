// The engine's own neighbour services: the window system of
// platform/window, the 3D effects' buffers, the games-portal bridge
// (platform/portal), the metrics handler (platform/metrics) and the exit
// requests (core/online/exit_posting.h). They serve the game and the test
// game alike; tests install recording ones in their place
// (engine_neighbours.h).
//
// Main thread only.
#pragma once

#include "platform/engine/engine_neighbours.h"

namespace TL50 {

class TDefaultNeighbours : public TEngineNeighbours {
 public:
  std::unique_ptr<IEngineWindowManager> CreateWindowManager() override;
  void FreeSilhouetteBuffers() override;
  void StartOrcaBridge() override;
  void StartVireoBridge() override;
  void InstallPortalHandler() override;
  uint32_t GetHostPausedTime() override;
  // A TVanguardHandler.
  TGameStateHandler* CreateVanguardHandler() override;
  bool PostSettings(bool post) override;
  void PostMetrics() override;
};

}  // namespace TL50
