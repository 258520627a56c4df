// The container factory: the asset manager's maker for ".p3d" and ".dae"
// names, and the one way to get a model file's container.
//
// Any thread: the asset cache and the loader take their own locks.
#pragma once

#include "core/base/tstring.h"
#include "core/model/container_file.h"

namespace TL50 {

// The container of a model file's name: the cached one (empty, logged, when
// the cache holds another kind under the name); else a new TP3dFile for a
// name containing ".p3d" (tested first) or a TDaeFile for one
// containing ".dae", cached under the name; else what the asset manager
// loads for the name, when that is a container. A new container is queued
// for the loader; with loadNow the call returns once a container in state 0
// has loaded.
TContainerFileHandle GetContainerFile(const TString& name, bool loadNow);

// Makes GetContainerFile the asset manager's maker for "p3d" and "dae"
// files, and sends the message library's own log lines to the debug log.
// Called at start-up.
void RegisterModelAssetKinds();

}  // namespace TL50
