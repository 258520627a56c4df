#include "platform/engine/standin_neighbours.h"

#include <atomic>

#include "core/base/debug_log.h"
#include "core/effect/silhouette.h"

namespace TL50 {

namespace {

// One log line per missing layer, the first time something reaches it.
void LogMissingOnce(std::atomic<bool>& logged, const char* text) {
  if (!logged.exchange(true)) WriteLogLine(text);
}

std::atomic<bool> gWindowsLogged{false};
std::atomic<bool> gOnlineLogged{false};

void LogNoWindows() { LogMissingOnce(gWindowsLogged, "No window system in this build yet: no windows or window script"); }
void LogNoOnline() { LogMissingOnce(gOnlineLogged, "No online services in this build: settings and metrics are not posted"); }

class TStandInWindowManager : public IEngineWindowManager {
 public:
  void CreateWindowScript() override { LogNoWindows(); }
  lua_State* GetWindowScriptState() override { return nullptr; }
  void CloseAll() override {}
  bool IsMouseInputBlocked() override { return false; }
  void StopWindowScriptMovie() override {}
  void EnsureRootScreen(int32_t width, int32_t height) override {
    if (!mHasScreen) mScreen = TRect(0, 0, width, height);
    mHasScreen = true;
  }
  void SetScriptInitMode(bool) override {}
  // Frames are drawn whether or not anything changed.
  void Invalidate() override {}
  bool GetScreenRect(TRect& rect) override {
    rect = mScreen;
    return mHasScreen;
  }

 private:
  TRect mScreen;
  bool mHasScreen = false;
};

void LogNoPortal(const char* operation) {
  WriteLogLine(TString::Format("%s: no games-portal bridge in this build", operation));
}

TStandInNeighbours gStandIns;
TEngineNeighbours* gInstalled = nullptr;

}  // namespace

std::unique_ptr<IEngineWindowManager> TStandInNeighbours::CreateWindowManager() {
  return std::make_unique<TStandInWindowManager>();
}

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
