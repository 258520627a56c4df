// Writes pack files (".hvp") in the format that MountFlatFile reads: the
// directory right after the header, then the entries' data in directory
// order.
#pragma once

#include <string>
#include <vector>

namespace TL50 {

struct TPackSource {
  std::string name;      // the entry's asset key, "/" between folders, at most 255 bytes
  std::string diskPath;  // the data's file; when empty, bytes holds the data
  std::string bytes;
};

// Every file below the folder, named by its path below it, in name order.
// Links to folders are not followed. False with a message when the folder
// cannot be listed.
bool CollectPackSources(const std::string& folder, std::vector<TPackSource>* sources, std::string* error);

// Writes the pack. False with a message for a name longer than 255 bytes,
// two names that differ only in case (one would hide the other), a pack
// past 2 GiB, or a file that cannot be read or written.
bool WritePackFile(const std::string& packPath, const std::vector<TPackSource>& sources, std::string* error);

}  // namespace TL50
