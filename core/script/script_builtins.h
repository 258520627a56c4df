// The Lua functions the engine carries as source text, run in the states
// that need them.
#pragma once

namespace TL50 {

// _Internal_DumpEntry, _Internal_DumpTable, Dumptable and DumpTable: a
// table's entries as indented text, written through DebugOut.
extern const char kDumpTableSource[];

// GetClosure (f, ...): a function without parameters calling f with those
// arguments.
extern const char kGetClosureSource[];

// The support functions of asset lists (Add, AddTree, Exclude, ExcludeTree,
// AsAtlas, Load and their helpers) over the engine functions "GetNextFile",
// "_AddFiles", "_StartAtlas" and "_EndAtlas"; run as
// "assetloadersupport.lua" in an asset list's private state.
extern const char kAssetLoaderSupportSource[];

}  // namespace TL50
