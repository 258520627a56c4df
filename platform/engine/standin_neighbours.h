// The engine's neighbours as far as they are built: the window system
// (platform/window), and stand-ins for the online layer, used until it
// installs its own services (engine_neighbours.h).
//
// No portal bridges or reporting; each family says so once in the log when
// first used.
#pragma once

#include "platform/engine/engine_neighbours.h"

namespace TL50 {

class TStandInNeighbours : public TEngineNeighbours {
 public:
  std::unique_ptr<IEngineWindowManager> CreateWindowManager() override;
  // The 3D effects are part of the engine: their buffers are freed here.
  void FreeSilhouetteBuffers() override;
  void StartOrcaBridge() override;
  void StartVireoBridge() override;
  void InstallPortalHandler() override;
  uint32_t GetHostPausedTime() override { return 0; }
  TGameStateHandler* CreateVanguardHandler() override { return nullptr; }
  bool PostSettings(bool post) override;
  void PostMetrics() override;
};

}  // namespace TL50
