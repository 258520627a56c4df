// pack_list PACK: prints the pack's entries, one a line: offset, size and
// name, and marks entries whose data lie outside the file.
#include <cstdio>
#include <vector>

#include "core/file/pack_format.h"
#include "core/file/tfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s PACK\n", argv[0]);
    return 2;
  }
  TL50::TFile file;
  // The command-line path is opened with "::" put before it.
  if (!file.Open(TL50::TString("::").Concat(argv[1]), TL50::kFileModeRead)) {
    fprintf(stderr, "pack_list: cannot read %s\n", argv[1]);
    return 1;
  }
  uint64_t fileSize = file.GetSize();
  std::vector<TL50::TPackEntry> entries;
  // A non-pack stops at once, but a truncated directory still lists the entries read before it
  // ended. It fails only after printing them.
  TL50::TPackDirectoryResult result = TL50::ReadPackDirectory(file, &entries);
  if (result == TL50::TPackDirectoryResult::kNotAPack) {
    fprintf(stderr, "pack_list: %s is not a pack\n", argv[1]);
    return 1;
  }
  // Counts the entries that PackEntryFits rejects against the file's size. Any one of them makes
  // the exit status 1, even when the directory is whole.
  int bad = 0;
  for (const TL50::TPackEntry& entry : entries) {
    bool fits = TL50::PackEntryFits(entry, fileSize);
    if (!fits) ++bad;
    printf("%10d %10d %s%s\n", entry.offset, entry.size, entry.name.CStr(), fits ? "" : "  [outside the file]");
  }
  printf("%zu entries, %llu bytes\n", entries.size(), static_cast<unsigned long long>(fileSize));
  // Exit status: 2 for wrong usage, 1 for an unreadable file, a non-pack, a short directory or any
  // entry outside the file, and 0 otherwise.
  if (result == TL50::TPackDirectoryResult::kTruncated) {
    fprintf(stderr, "pack_list: the directory ends early\n");
    return 1;
  }
  return bad > 0 ? 1 : 0;
}
