#include "platform/engine/standin_neighbours.h"

#include "core/base/debug_log.h"
#include "platform/window/engine_window_manager.h"

namespace TL50 {

namespace {

class TStandInStringTable : public IEngineStringTable {
 public:
  bool Load(const TString&) override { return false; }
  bool LoadFile(const TString&) override { return false; }
};

void LogNoPortal(const char* operation) {
  WriteLogLine(TString::Format("%s: no games-portal bridge in this build", operation));
}

TStandInNeighbours gStandIns;
TEngineNeighbours* gInstalled = nullptr;

}  // namespace

std::unique_ptr<IEngineWindowManager> TStandInNeighbours::CreateWindowManager() {
  return std::make_unique<TEngineWindowManager>();
}

std::unique_ptr<IEngineStringTable> TStandInNeighbours::CreateStringTable() {
  return std::make_unique<TStandInStringTable>();
}

void TStandInNeighbours::StartOrcaBridge() { LogNoPortal("StartOrcaBridge"); }
void TStandInNeighbours::StartVireoBridge() { LogNoPortal("StartVireoBridge"); }
void TStandInNeighbours::InstallPortalHandler() { LogNoPortal("InstallPortalHandler"); }

void SetEngineNeighbours(TEngineNeighbours* neighbours) { gInstalled = neighbours; }

TEngineNeighbours& GetEngineNeighbours() {
  return gInstalled != nullptr ? *gInstalled : gStandIns;
}

}  // namespace TL50
