// Read-only mappings of whole files, through which mounted packs are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

namespace TL50 {

// Owns one mapping of a whole file, and the file's descriptor, kept open
// for the entries that are read from the file instead of the mapping.
class TFileMapData {
 public:
  TFileMapData() = default;
  ~TFileMapData();
  TFileMapData(const TFileMapData&) = delete;
  TFileMapData& operator=(const TFileMapData&) = delete;

  // Maps the file read-only ("::" in front is dropped; relative paths are
  // taken from the working folder). False, and closed, when the file is
  // missing, unreadable, empty or cannot be mapped.
  bool Open(const TString& path);
  void Close();

  const uint8_t* GetView() const { return mView; }
  size_t GetSize() const { return mSize; }
  // The file's descriptor while mapped, else -1.
  int GetFile() const { return mFile; }

 private:
  const uint8_t* mView = nullptr;
  size_t mSize = 0;
  int mFile = -1;
};

// A handle of a mapping; copies share one TFileMapData, which is closed
// when the last copy goes.
class TFileMapHandler {
 public:
  TFileMapHandler();
  virtual ~TFileMapHandler() = default;
  TFileMapHandler(const TFileMapHandler&) = default;
  TFileMapHandler& operator=(const TFileMapHandler&) = default;

  // Remembers the path as given, then maps it.
  bool Open(const TString& path);
  // Unmaps for every copy.
  void Close() { mData->Close(); }

  const uint8_t* GetData() const { return mData->GetView(); }
  size_t GetSize() const { return mData->GetSize(); }
  int GetFile() const { return mData->GetFile(); }
  const TString& GetPath() const { return mPath; }

 private:
  std::shared_ptr<TFileMapData> mData;
  TString mPath;
};

}  // namespace TL50
