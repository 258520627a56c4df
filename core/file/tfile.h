// The file handle through which every file of the engine and the game is
// read and written. It owns at most one body (disk, memory block, pack
// entry or in-memory buffer), chosen by what the name resolves to.
#pragma once

#include <cstdint>
#include <memory>

#include "core/file/file_data.h"

namespace TL50 {

// The name that opens a new in-memory buffer instead of a file.
constexpr char kBufferFileName[] = "buffer:";

class TFile {
 public:
  TFile();
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Closes, then opens the body the name leads to. Reading needs a name
  // that resolves as existing; writing creates missing folders first.
  bool Open(const TString& name, int32_t mode);
  void Close();
  bool IsOpen() const { return mBody != nullptr; }

  // A closed handle: end of file, size 0, position -1, nothing read or
  // written, no buffer.
  bool IsEof();
  void Seek(int32_t offset, int32_t origin);
  uint32_t GetSize();
  int32_t Tell();
  uint32_t Read(void* buffer, uint32_t count);
  uint32_t Write(const void* buffer, uint32_t count);
  void Unget();
  const uint8_t* GetBuffer();
  // Writes the text's bytes without a terminator; the count written.
  uint32_t WriteString(const TString& text);

 private:
  std::unique_ptr<TFileData> mBody;
};

}  // namespace TL50
