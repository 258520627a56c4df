/*
 * Puts stdio-like free functions over TFile handles: FileOpen allocates a handle that the caller
 * gives back to FileClose, and the other calls answer a null handle with a neutral result.
 * FileGetLine builds each line byte by byte from FileRead and FileSeek.
 */
#include "core/file/file_api.h"

#include <zlib.h>

#include "core/file/asset_map.h"

namespace TL50 {

TFile* FileOpen(const TString& name, int32_t mode) {
  TFile* file = new TFile;
  if (!file->Open(name, mode)) {
    delete file;
    return nullptr;
  }
  return file;
}

TFile* FileOpenCStr(const char* name, int32_t mode) { return FileOpen(TString(name), mode); }

void FileClose(TFile* file) { delete file; }

uint32_t FileRead(TFile* file, void* buffer, uint32_t count) {
  return file != nullptr ? file->Read(buffer, count) : 0;
}

uint32_t FileWrite(TFile* file, const void* buffer, uint32_t count) {
  return file != nullptr ? file->Write(buffer, count) : 0;
}

void FileSeek(TFile* file, int32_t offset, int32_t origin) {
  if (file != nullptr) file->Seek(offset, origin);
}

int32_t FileTell(TFile* file) { return file != nullptr ? file->Tell() : -1; }

int FileEof(TFile* file) { return (file == nullptr || file->IsEof()) ? 1 : 0; }

int FileGetChar(TFile* file) {
  // Checked first so a null handle, or one already at its end, is never read.
  if (FileEof(file)) return -1;
  uint8_t byte;
  return file->Read(&byte, 1) == 1 ? byte : -1;
}

void FileUnget(TFile* file) {
  if (file != nullptr) file->Unget();
}

int FileError(TFile* file) { return (file == nullptr || !file->IsOpen()) ? 1 : 0; }

char* FileGetLine(TFile* file, char* buffer, int32_t capacity) {
  if (buffer == nullptr || capacity < 1) return nullptr;
  int32_t stored = 0;
  while (stored < capacity - 1) {
    uint8_t byte;
    if (FileRead(file, &byte, 1) != 1) break;
    buffer[stored++] = static_cast<char>(byte);
    if (byte == '\n') break;
    if (byte == '\r') {
      uint8_t next;
      if (FileRead(file, &next, 1) == 1) {
        if (next == '\n') {
          buffer[stored - 1] = '\n';
          break;
        }
        // A CR not followed by LF stays in the line, and the peeked byte is put back by seeking
        // one step back, so "a\rb" reads as the single line "a\rb".
        FileSeek(file, -1, kSeekFromCurrent);
      }
    }
  }
  buffer[stored] = 0;
  if (stored == 0) return nullptr;
  // For "ab\r\ncd" the first call stores "ab\n" and returns buffer + 3.
  return buffer + stored;
}

bool FileExists(const TString& name) { return ResolvePath(name, true).IsNotEmpty(); }

int ScriptFileExists(const char* name) { return FileExists(TString(name)) ? 1 : 0; }

int ZlibUncompress(uint8_t* destination, unsigned long* destinationLength, const uint8_t* source,
                   unsigned long sourceLength) {
  // destinationLength goes in as the room at destination and comes out as the bytes written; the
  // copy goes through zlib's own length type uLongf.
  uLongf length = *destinationLength;
  int result = uncompress(destination, &length, source, sourceLength);
  *destinationLength = length;
  return result;
}

}  // namespace TL50
