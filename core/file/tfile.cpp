/*
 * Forwards each file operation to a body chosen at open time from what the name resolves to: "@"
 * is a pack entry, "&" a memory block, the buffer name the in-memory buffer, and anything else a
 * disk file. Every call on a closed handle returns a fixed neutral value without touching a body.
 */
#include "core/file/tfile.h"

#include "core/file/asset_map.h"
#include "core/file/disk_file_data.h"
#include "core/file/flat_file_map.h"
#include "core/file/memory_file.h"
#include "core/file/path_access.h"
#include "core/file/string_file_data.h"

namespace TL50 {

TFile::TFile() { InitFileMutexes(); }

TFile::~TFile() = default;

bool TFile::Open(const TString& name, int32_t mode) {
  Close();
  std::unique_ptr<TFileData> body;
  TString target;
  if (name == kBufferFileName) {
    body.reset(new TStringFileData);
  } else {
    // Modes below 1 are reads, so the name must resolve to something that exists; writes may
    // resolve to a new data-folder path.
    target = ResolvePath(name, mode < 1);
    if (target.IsEmpty()) return false;
    if (HasPrefix(target, "@")) {
      body.reset(new TFlatFileMap);
    } else if (HasPrefix(target, "&")) {
      body.reset(new TMemoryFile);
    } else {
      if (mode >= 1) MakeParentFolders(target);
      body.reset(new TDiskFileData);
    }
  }
  // mBody is replaced only after the new body opens, so a failed open leaves the handle closed,
  // because Close already ran.
  if (!body->Open(target, mode)) return false;
  mBody = std::move(body);
  return true;
}

void TFile::Close() { mBody.reset(); }

bool TFile::IsEof() { return mBody == nullptr || mBody->IsEof(); }

void TFile::Seek(int32_t offset, int32_t origin) {
  if (mBody != nullptr) mBody->Seek(offset, origin);
}

uint32_t TFile::GetSize() { return mBody != nullptr ? mBody->GetSize() : 0; }

int32_t TFile::Tell() { return mBody != nullptr ? mBody->Tell() : -1; }

uint32_t TFile::Read(void* buffer, uint32_t count) {
  return mBody != nullptr ? mBody->Read(buffer, count) : 0;
}

uint32_t TFile::Write(const void* buffer, uint32_t count) {
  return mBody != nullptr ? mBody->Write(buffer, count) : 0;
}

void TFile::Unget() {
  if (mBody != nullptr) mBody->Unget();
}

const uint8_t* TFile::GetBuffer() { return mBody != nullptr ? mBody->GetBuffer() : nullptr; }

uint32_t TFile::WriteString(const TString& text) {
  if (mBody == nullptr) return 0;
  return mBody->Write(text.CStr(), static_cast<uint32_t>(text.ByteLength()));
}

}  // namespace TL50
