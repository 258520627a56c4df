// The texts of a COLLADA document: lists of numbers and names separated by
// any XML white space (exporters break long lists and matrices over lines).
// Numbers take a decimal point or, as some exporters write them, a decimal
// comma ("0,010000").
//
// A list asked for a count is cut or padded (zeros, empty names) to it; the
// callers check first that the count is one the text could hold
// (TextCapacity), so that no count in a file sizes memory beyond its text.
//
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/matrix.h"

namespace TL50 {

// The most values a text of this many bytes can hold: each takes at least
// one character and one separator.
inline int64_t TextCapacity(size_t textBytes) { return (int64_t(textBytes) + 1) / 2; }
// The same for an element's text (none: 0).
int64_t TextCapacity(const char* text);

// Exactly count numbers, each times the scale; those the text lacks are 0,
// and a token that is no number reads 0.
void ReadFloatList(const char* text, int64_t count, float scale, std::vector<float>& out);
// Integers: all the text holds when count is negative, else cut or padded
// with 0 to count. A token that is no integer (or outside 32 bits) reads 0.
void ReadIntList(const char* text, int64_t count, std::vector<int32_t>& out);
// Exactly count names, whole (no length cap); false when the text holds
// fewer, the missing ones left empty.
bool ReadNameList(const char* text, int64_t count, std::vector<std::string>& out);
// The number the text starts with (after white space); false when it starts
// with none.
bool ReadNumber(const char* text, double& value);
// The first number of the text, or 0.
float ReadFirstFloat(const char* text);
// Four numbers (missing ones 0): a colour's red, green, blue and alpha.
void ReadFloat4(const char* text, float out[4]);

// Sixteen numbers in text order into rows 0 to 3 (the translation, column 3
// of the first three rows, times the unit scale); missing numbers read 0.
// The matrix keeps the text's layout, translation in column 3.
TMat4 ReadMatrixText(const char* text, float unitScale);

// Whether the character is XML white space.
inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace TL50
