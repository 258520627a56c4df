// The process-wide registry of sound data-source builders by file
// extension ("ogg", "spx"), which also finds a sound file named without
// its extension.
//
// Threads: registration happens at start-up on the main thread; lookups
// come from the main thread (FindSoundFile) and the loading threads
// (BuildDataSource). The registry is locked.
#pragma once

#include "core/base/tstring.h"
#include "core/sound/sound_data_source.h"

namespace TL50 {

// Sets the builder for the extension (without the dot), replacing an
// earlier one; null removes it. The builder must outlive its registration.
void RegisterDataSourceBuilder(const TString& extension, TSoundDataSourceBuilder* builder);

// The source of the file: by the builder of the text after the name's last
// '.', else by the first registered extension (in name order) for which
// name + "." + extension exists; empty when neither works.
TSoundDataSourceHandle BuildDataSource(const TString& fileName, bool streaming);

// The name itself when it exists, else the first name + "." + extension
// (registered extensions in name order) that exists, else "".
TString FindSoundFile(const TString& name);

}  // namespace TL50
