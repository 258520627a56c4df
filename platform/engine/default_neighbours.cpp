/*
 * Binds each neighbour hook to the engine's own free functions and classes, and keeps the
 * process-wide choice between this built-in set and an installed one.
 */
#include "platform/engine/default_neighbours.h"

#include "core/effect/silhouette.h"
#include "core/online/exit_posting.h"
#include "platform/metrics/vanguard_handler.h"
#include "platform/portal/portal_bridge.h"
#include "platform/window/engine_window_manager.h"

namespace TL50 {

namespace {

// The built-in set is a static object, so there is always a set to return; gInstalled overrides it
// while it is non-null.
TDefaultNeighbours gDefaults;
TEngineNeighbours* gInstalled = nullptr;

}  // namespace

std::unique_ptr<IEngineWindowManager> TDefaultNeighbours::CreateWindowManager() {
  return std::make_unique<TEngineWindowManager>();
}

void TDefaultNeighbours::FreeSilhouetteBuffers() { ::TL50::FreeSilhouetteBuffers(); }

void TDefaultNeighbours::StartOrcaBridge() { ::TL50::StartOrcaBridge(); }

void TDefaultNeighbours::StartVireoBridge() { ::TL50::StartVireoBridge(); }

void TDefaultNeighbours::InstallPortalHandler() { ::TL50::InstallPortalHandler(); }

uint32_t TDefaultNeighbours::GetHostPausedTime() { return ::TL50::GetHostPausedTime(); }

TGameStateHandler* TDefaultNeighbours::CreateVanguardHandler() { return new TVanguardHandler(); }

bool TDefaultNeighbours::PostSettings(bool post) { return ::TL50::PostSettings(post); }

void TDefaultNeighbours::PostMetrics() { ::TL50::PostMetrics(); }

void SetEngineNeighbours(TEngineNeighbours* neighbours) { gInstalled = neighbours; }

// The choice is looked up on every call, so installing or clearing a set takes effect at the next
// call.
TEngineNeighbours& GetEngineNeighbours() { return gInstalled != nullptr ? *gInstalled : gDefaults; }

}  // namespace TL50
