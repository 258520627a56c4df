/*
 * Turns the lines of a credits text file into three column texts that stay line-aligned. ReadFile
 * hands each piece of a line to AddPiece. AddPiece sends a piece with a bar to the left and right
 * columns and any other piece to the header, adding an empty line to the other columns, so all
 * three gain one line per piece. AppendColumnLine trims each text and replaces its brackets with
 * the span markup the constructor built from the header colour.
 */
#include "game/screens/credits_file.h"

#include <cstring>
#include <string>

#include "core/file/file_api.h"

namespace TL50 {

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// U+FEFF in UTF-8.
bool EndsWithByteOrderMark(const char* bytes, size_t length) {
  return length >= 3 && static_cast<unsigned char>(bytes[length - 3]) == 0xEF &&
         static_cast<unsigned char>(bytes[length - 2]) == 0xBB && static_cast<unsigned char>(bytes[length - 1]) == 0xBF;
}

int32_t Channel(float value) {
  // NaN and out-of-range components are kept within a byte.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  // Truncated: 0.5 gives 127, written as 7f.
  return static_cast<int32_t>(value * 255.0f);
}

}  // namespace

TCreditsFile::TCreditsFile(const TString& headerColour)
    : mSpanStart(std::string("<font color='") + headerColour.CStr() + "'>") {}

TString TCreditsFile::ColourText(float r, float g, float b, float a) {
  return TString::Format("%02x%02x%02x%02x", Channel(r), Channel(g), Channel(b), Channel(a));
}

void TCreditsFile::ReadFile(TFile* file) {
  if (file == nullptr) return;
  char buffer[kMaxPiece + 1];
  while (char* end = FileGetLine(file, buffer, kMaxPiece + 1)) {
    AddPiece(buffer, static_cast<size_t>(end - buffer));
  }
}

void TCreditsFile::AddPiece(const char* bytes, size_t length) {
  // Text stops at a NUL byte, as in any C text line.
  length = strnlen(bytes, length);
  // Only the line feed is removed here; a carriage return before it is trimmed as white space in
  // AppendColumnLine.
  if (length > 0 && bytes[length - 1] == '\n') --length;
  const void* bar = std::memchr(bytes, '|', length);
  if (bar != nullptr) {
    const size_t leftLength = static_cast<size_t>(static_cast<const char*>(bar) - bytes);
    AppendColumnLine(&mLeft, bytes, leftLength);
    // Everything after the first bar is the right text: "A|B|C" gives left "A" and right "B|C".
    AppendColumnLine(&mRight, bytes + leftLength + 1, length - leftLength - 1);
    mHeader += '\n';
  } else {
    AppendColumnLine(&mHeader, bytes, length);
    mLeft += '\n';
    mRight += '\n';
  }
}

void TCreditsFile::AddEmptyLines(int32_t count) {
  if (count <= 0) return;
  for (std::string* column : {&mLeft, &mRight, &mHeader}) column->append(static_cast<size_t>(count), '\n');
}

void TCreditsFile::AppendColumnLine(std::string* column, const char* bytes, size_t length) const {
  size_t end = length;
  // Spaces and byte order marks are stripped in turn, so either may follow the other at the end.
  for (;;) {
    if (end > 0 && IsAsciiSpace(bytes[end - 1])) {
      --end;
    } else if (EndsWithByteOrderMark(bytes, end)) {
      end -= 3;
    } else {
      break;
    }
  }
  size_t start = 0;
  while (start < end && (bytes[start] == ' ' || bytes[start] == '\t')) ++start;
  std::string& line = *column;
  for (size_t i = start; i < end; ++i) {
    if (bytes[i] == '[') {
      line += mSpanStart;
    } else if (bytes[i] == ']') {
      line += "</font>";
    } else {
      line += bytes[i];
    }
  }
  line += '\n';
}

}  // namespace TL50
