#include "platform/engine/standin_neighbours.h"

#include <atomic>

#include "core/base/debug_log.h"
#include "core/effect/silhouette.h"
#include "platform/window/engine_window_manager.h"

namespace TL50 {

namespace {

// One log line per missing layer, the first time something reaches it.
void LogMissingOnce(std::atomic<bool>& logged, const char* text) {
  // exchange returns the previous flag, so only the first caller sees false and writes the line;
  // later callers, even concurrent ones, stay silent.
  if (!logged.exchange(true)) WriteLogLine(text);
}

std::atomic<bool> gOnlineLogged{false};

void LogNoOnline() { LogMissingOnce(gOnlineLogged, "No online services in this build: settings and metrics are not posted"); }

void LogNoPortal(const char* operation) {
  WriteLogLine(TString::Format("%s: no games-portal bridge in this build", operation));
}

// The fallback answered while nothing is installed; gInstalled is not owned.
TStandInNeighbours gStandIns;
TEngineNeighbours* gInstalled = nullptr;

}  // namespace

std::unique_ptr<IEngineWindowManager> TStandInNeighbours::CreateWindowManager() {
  return std::make_unique<TEngineWindowManager>();
}

// False tells the caller the settings were not posted.
bool TStandInNeighbours::PostSettings(bool) {
  LogNoOnline();
  return false;
}
void TStandInNeighbours::PostMetrics() { LogNoOnline(); }

void TStandInNeighbours::FreeSilhouetteBuffers() { ::TL50::FreeSilhouetteBuffers(); }

void TStandInNeighbours::StartOrcaBridge() { LogNoPortal("StartOrcaBridge"); }
void TStandInNeighbours::StartVireoBridge() { LogNoPortal("StartVireoBridge"); }
void TStandInNeighbours::InstallPortalHandler() { LogNoPortal("InstallPortalHandler"); }

void SetEngineNeighbours(TEngineNeighbours* neighbours) { gInstalled = neighbours; }

TEngineNeighbours& GetEngineNeighbours() {
  return gInstalled != nullptr ? *gInstalled : gStandIns;
}

}  // namespace TL50
