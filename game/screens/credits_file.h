// The credits file: plain text read line by line into the three column
// texts of the credits screen (two centred name columns and a full-width
// header column).
//
// A line with a "|" is a names line: the text before the first "|" goes to
// the left column, the rest to the right one, and the header column gets an
// empty line. Any other line is a header line: it goes to the header column
// and both name columns get an empty line. Lines are read in pieces of at
// most 1023 bytes; a longer line arrives as several lines. Each text placed
// in a column loses trailing white space (ASCII and U+FEFF) and then leading
// blanks and tabs; "[" and "]" become the start and end of a span in the
// header colour (they need not balance), and a line feed ends it.
//
// Main thread only (it reads through the engine's file functions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/tstring.h"

namespace TL50 {

class TFile;

class TCreditsFile {
 public:
  // The longest piece of a line read at once, in bytes.
  static constexpr int32_t kMaxPiece = 1023;

  // Each column starts as one empty line. The header colour is eight hex
  // digits, as "ffffffff".
  explicit TCreditsFile(const TString& headerColour);

  // Reads every line of the file (null: nothing). The caller closes it.
  void ReadFile(TFile* file);
  // One piece of a line as read (its line feed, if any, still at the end).
  void AddPiece(const char* bytes, size_t length);
  // Appends the empty line count times to each column.
  void AddEmptyLines(int32_t count);

  TString GetLeft() const { return Text(mLeft); }
  TString GetRight() const { return Text(mRight); }
  TString GetHeader() const { return Text(mHeader); }

  // The eight lower-case hex digits of a colour, each component times 255
  // truncated and kept within 0..255.
  static TString ColourText(float r, float g, float b, float a);

 private:
  // Appends the trimmed text with its brackets replaced and a line feed.
  void AppendColumnLine(std::string* column, const char* bytes, size_t length) const;
  static TString Text(const std::string& bytes) { return TString(bytes.c_str(), unsigned(bytes.size())); }

  std::string mSpanStart;  // the markup that opens a header-colour span
  std::string mLeft = "\n";
  std::string mRight = "\n";
  std::string mHeader = "\n";
};

}  // namespace TL50
