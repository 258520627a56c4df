// Free functions over file handles in the manner of the C stdio calls, for
// code written against them (script chunk loader, XML and image readers,
// sound streams, string tables, high scores). A null file means "no file"
// and behaves like a closed handle.
#pragma once

#include <cstdint>

#include "core/file/tfile.h"

namespace TL50 {

// A new open handle, or null when the name cannot be opened in that mode.
TFile* FileOpen(const TString& name, int32_t mode);
TFile* FileOpenCStr(const char* name, int32_t mode);
// Deletes the handle; null is ignored.
void FileClose(TFile* file);

uint32_t FileRead(TFile* file, void* buffer, uint32_t count);
uint32_t FileWrite(TFile* file, const void* buffer, uint32_t count);
void FileSeek(TFile* file, int32_t offset, int32_t origin);
int32_t FileTell(TFile* file);
// 1 at the end of the file (or with no file), else 0.
int FileEof(TFile* file);
// The next byte as 0..255, or -1 at the end.
int FileGetChar(TFile* file);
void FileUnget(TFile* file);
// 1 when there is no open body, else 0.
int FileError(TFile* file);

// Reads one line into the buffer: up to capacity - 1 bytes, stopping after
// a LF; a CR LF pair is stored as one LF. The text is terminated. Returns
// the position of the terminator in the buffer, or null when no byte was
// read (at the end of the file, and when reading fails without reaching
// it, so a reading loop always ends). A last line without a line end is
// returned like any other.
char* FileGetLine(TFile* file, char* buffer, int32_t capacity);

// True when the name resolves as an existing file.
bool FileExists(const TString& name);
int ScriptFileExists(const char* name);

// zlib's one-call uncompress; its result code unchanged.
int ZlibUncompress(uint8_t* destination, unsigned long* destinationLength, const uint8_t* source,
                   unsigned long sourceLength);

}  // namespace TL50
