/*
 * Builds a pack in two passes. The first measures every source to lay out the directory and each
 * data offset. The second writes the header, the directory and the data in that same order. A
 * source is either a disk file, copied at its measured size, or in-memory bytes when its diskPath
 * is empty. CollectPackSources walks a folder into sources named by their relative paths and
 * sorted by name.
 */
#include "core/file/pack_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "core/file/dir_enumerator.h"
#include "core/file/pack_format.h"
#include "core/file/path_access.h"

namespace TL50 {

namespace {

// The largest signed 32-bit value, since offsets and sizes are stored as signed 32-bit integers.
constexpr uint64_t kPackSizeLimit = 0x7FFFFFFF;

bool CollectBelow(const std::string& folder, const std::string& prefix, std::vector<TPackSource>* sources) {
  // Only this check makes a call fail. The recursive calls' results are ignored, so a subfolder
  // that cannot be listed simply adds nothing.
  if (!IsFolder(TString(folder.c_str()))) return false;
  TDirEnumerator entries(TString(folder.c_str()));
  TString name;
  bool isFolder = false;
  while (entries.Next(&name, &isFolder)) {
    std::string path = folder + "/" + name.CStr();
    // Keys are relative paths with "/" between levels, such as "ui/logo.png".
    std::string key = prefix + name.CStr();
    if (isFolder) {
      CollectBelow(path, key + "/", sources);
    } else {
      sources->push_back(TPackSource{key, path, std::string()});
    }
  }
  return true;
}

bool SourceSize(const TPackSource& source, uint64_t* size) {
  if (source.diskPath.empty()) {
    *size = source.bytes.size();
    return true;
  }
  struct stat info;
  // The size is taken now; the copy later moves exactly this many bytes.
  if (stat(source.diskPath.c_str(), &info) != 0) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

void PutInt32(std::string* out, uint32_t value) {
  // Low byte first: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool CopyFileInto(const std::string& path, uint64_t size, FILE* out) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(fopen(path.c_str(), "rb"), fclose);
  if (!in) return false;
  char chunk[65536];
  uint64_t left = size;
  // A file that shrank since it was measured fails its fread. Bytes added after measuring are not
  // copied, which keeps the directory's sizes true.
  while (left > 0) {
    size_t want = left < sizeof chunk ? static_cast<size_t>(left) : sizeof chunk;
    if (fread(chunk, 1, want, in.get()) != want || fwrite(chunk, 1, want, out) != want) return false;
    left -= want;
  }
  return true;
}

}  // namespace

bool CollectPackSources(const std::string& folder, std::vector<TPackSource>* sources, std::string* error) {
  std::vector<TPackSource> found;
  if (!CollectBelow(folder, std::string(), &found)) {
    *error = "cannot list the folder " + folder;
    return false;
  }
  // Sorted bytewise by name, then appended after any sources already in the list.
  std::sort(found.begin(), found.end(),
            [](const TPackSource& a, const TPackSource& b) { return a.name < b.name; });
  sources->insert(sources->end(), found.begin(), found.end());
  return true;
}

namespace {

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return text;
}

// Keys are the names in lower case: two names that differ only in case
// would be one key, and one entry would hide the other.
bool FindCaseTwins(const std::vector<TPackSource>& sources, std::string* error) {
  std::map<std::string, const std::string*> keys;
  for (const TPackSource& source : sources) {
    // emplace keeps the first name seen, so a later case-twin fails to insert and is reported next
    // to it.
    auto inserted = keys.emplace(LowerAscii(source.name), &source.name);
    if (!inserted.second) {
      *error = "the names " + *inserted.first->second + " and " + source.name +
               " differ only in case; in a pack one would hide the other";
      return true;
    }
  }
  return false;
}

}  // namespace

bool WritePackFile(const std::string& packPath, const std::vector<TPackSource>& sources, std::string* error) {
  if (FindCaseTwins(sources, error)) return false;
  std::string header(kPackMagic, 4);
  PutInt32(&header, static_cast<uint32_t>(sources.size()));
  uint64_t directorySize = 0;
  std::vector<uint64_t> sizes;
  for (const TPackSource& source : sources) {
    // The name's length must fit the single length byte.
    if (source.name.size() > 255) {
      *error = "the name " + source.name + " is longer than 255 bytes";
      return false;
    }
    uint64_t size;
    if (!SourceSize(source, &size)) {
      *error = "cannot read " + source.diskPath;
      return false;
    }
    sizes.push_back(size);
    // Each entry takes one length byte, the name, and two 4-byte integers: "a.txt" takes 14 bytes.
    directorySize += 1 + source.name.size() + 8;
  }
  // The header is 8 bytes (magic and count), and the data begin right after the directory. With
  // one 10-byte source named "a.txt", its data start at 22 and the pack is 32 bytes long.
  uint64_t offset = header.size() + directorySize;
  std::string directory;
  for (size_t i = 0; i < sources.size(); ++i) {
    // Checked before the offset advances, so every entry's end stays within the limit.
    if (offset + sizes[i] > kPackSizeLimit) {
      *error = "the pack would be larger than 2 GiB";
      return false;
    }
    directory.push_back(static_cast<char>(sources[i].name.size()));
    directory += sources[i].name;
    PutInt32(&directory, static_cast<uint32_t>(offset));
    PutInt32(&directory, static_cast<uint32_t>(sizes[i]));
    offset += sizes[i];
  }

  std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(packPath.c_str(), "wb"), fclose);
  if (!out) {
    *error = "cannot write " + packPath;
    return false;
  }
  bool written = fwrite(header.data(), 1, header.size(), out.get()) == header.size() &&
                 fwrite(directory.data(), 1, directory.size(), out.get()) == directory.size();
  // Stops at the first failed write.
  for (size_t i = 0; written && i < sources.size(); ++i) {
    const TPackSource& source = sources[i];
    if (source.diskPath.empty()) {
      written = fwrite(source.bytes.data(), 1, source.bytes.size(), out.get()) == source.bytes.size();
    } else {
      written = CopyFileInto(source.diskPath, sizes[i], out.get());
    }
  }
  // fclose flushes buffered data, so its failure also counts as a failed write. Releasing first
  // keeps the unique_ptr from closing the file a second time.
  if (fclose(out.release()) != 0) written = false;
  if (!written) {
    *error = "writing " + packPath + " failed";
    return false;
  }
  return true;
}

}  // namespace TL50
