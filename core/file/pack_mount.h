// Mounting pack files into the asset-name map, and the list of mounted
// packs that pack-entry bodies read from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file/asset_map.h"

namespace TL50 {

// The locator of a pack entry.
TString MakePackLocator(int32_t packIndex, int32_t offset, int32_t size);

// Mounts one pack: every entry whose data lie within the file is entered
// under its name in lower case, replacing earlier values; names with ":"
// are left out (logged). The pack keeps
// its index when the same path was mounted before (a remount). A file that
// cannot be read or lacks the magic adds nothing; a pack that cannot be
// mapped keeps its entries, which then fail to open.
void MountFlatFile(TAssetNameMap& map, const TString& packPath);

// Mounts the packs of one folder (files whose names end in ".hvp") in
// ascending name order, so a later pack's entries replace an earlier one's.
void MountFlatFileFolder(const TString& folder, TAssetNameMap& map);

// The mapping of a mounted pack, for pack-entry bodies. With `file`, a
// mapped pack also gives a descriptor of its file of the caller's own (a
// duplicate, which the caller closes), or -1 when none can be made.
enum class TPackLookup { kUnknown, kNotMapped, kMapped };
TPackLookup LookUpMountedPack(uint32_t packIndex, const uint8_t** view, size_t* size, int* file = nullptr);

}  // namespace TL50
