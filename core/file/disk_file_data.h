// A file body on disk, over a C stdio stream.
#pragma once

#include <cstdio>

#include "core/file/file_data.h"

namespace TL50 {

class TDiskFileData : public TFileData {
 public:
  TDiskFileData() = default;
  ~TDiskFileData() override;
  TDiskFileData(const TDiskFileData&) = delete;
  TDiskFileData& operator=(const TDiskFileData&) = delete;

  // Opens the path: mode 1 "wb", 2 "ab", 3 "rb+", every other mode "rb".
  // A folder does not open.
  bool Open(const TString& path, int32_t mode) override;
  void Close() override;
  // Pushes back the last byte read, once.
  void Unget() override;
  // Origins 0, 1, 2 from the current position, the start, the end; any
  // other origin counts from the start.
  void Seek(int32_t offset, int32_t origin) override;
  uint32_t GetSize() override;
  int32_t Tell() override;  // 0 when closed
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  // True when a read hit the end, or when closed.
  bool IsEof() override;

 private:
  FILE* mStream = nullptr;
  int32_t mLastByte = -1;  // the last byte read, -1 when there is none
};

}  // namespace TL50
