// The engine's neighbours as far as they are built: the window system
// (platform/window), and stand-ins for the text and online layers, used
// until those layers install their own services (engine_neighbours.h).
//
// A string table that loads nothing, no portal bridges or reporting. Each
// family says so once in the log when first used.
#pragma once

#include "platform/engine/engine_neighbours.h"

namespace TL50 {

class TStandInNeighbours : public TEngineNeighbours {
 public:
  std::unique_ptr<IEngineWindowManager> CreateWindowManager() override;
  std::unique_ptr<IEngineStringTable> CreateStringTable() override;
  void EnsureTextRasteriser() override;
  void CalibrateText() override;
  void DestroyTextRasteriser() override {}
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
