// The stand-ins for the window system, text, sound and online layers, used
// until those layers install their own services (engine_neighbours.h).
//
// A window manager with no windows and no script, a string table that
// loads nothing, no sound manager, no portal bridges or reporting, and a
// task list that only keeps its tasks (it never runs them).
#pragma once

#include <vector>

#include "platform/engine/engine_neighbours.h"

namespace TL50 {

class TStandInTaskList : public IEngineTaskList {
 public:
  ~TStandInTaskList() override;
  void AddTask(TTask* task) override;
  bool RemoveTask(TTask* task) override;
  void DeleteAllTasks() override;

 private:
  std::vector<TTask*> mTasks;
};

class TStandInNeighbours : public TEngineNeighbours {
 public:
  std::unique_ptr<IEngineWindowManager> CreateWindowManager() override;
  std::unique_ptr<IEngineStringTable> CreateStringTable() override;
  std::unique_ptr<IEngineTaskList> CreateTaskList() override;
  std::unique_ptr<IEngineSoundManager> CreateSoundManager() override { return nullptr; }
  void EnableOggSounds() override {}
  void EnableSpeexSounds() override {}
  void FreeSilhouetteBuffers() override {}
  void StartOrcaBridge() override;
  void StartVireoBridge() override;
  void InstallPortalHandler() override;
  uint32_t GetHostPausedTime() override { return 0; }
  TGameStateHandler* CreateVanguardHandler() override { return nullptr; }
  bool PostSettings(bool /*post*/) override { return false; }
  void PostMetrics() override {}
};

}  // namespace TL50
