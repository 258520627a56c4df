// The typed formatter: printf-style formats over one to five arguments whose
// types are known, so each argument is converted to what its directive asks for
// (a TString given to "%d" is read as a number, a number given to "%s" is
// printed as text, a pointer given to "%s" prints as "[address]").
//
// A directive "%N%" (one digit N) prints argument N as text, so translated texts
// can reorder arguments. A directive without a number takes the next argument; a
// number outside 2..count takes the first argument, surplus arguments are
// ignored.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/base/tstring.h"

namespace TL50 {

// What the current directive consumes.
enum : int32_t {
  kFormatText = 0,
  kFormatChar = 1,
  kFormatInt = 2,
  kFormatDouble = 3,
  kFormatLongDouble = 4,
};

// The walker's state over one format string.
struct TFormatState {
  int32_t scanPosition = 0;         // character index where the next search starts
  int32_t conversionPosition = -1;  // index of the current directive's last character
  int32_t argumentNumber = -1;      // 1-based argument of the current directive; -1 = next
  int32_t nextArgumentNumber = 1;   // taken by the next directive without a number
  TString directive;                     // the current directive, "%" to conversion letter
  TString output;                   // the text built so far
  int32_t kind = kFormatText;

  // Finds the next directive from the character index `start`; false when none.
  bool ParseSpec(const TString& format, int32_t start);
  // Copies the literal text before the next directive to the output and readies
  // that directive; false (after copying the rest) when the format is exhausted.
  bool NextSpec(const TString& format);

 private:
  // Finds the next directive in the text of the character at `start`: its
  // "%" (and in directiveEnd the byte after it), or null.
  const char* FindDirectiveAt(const char* text, int32_t start, const char** directiveEnd);

  // The byte offset of scanPosition in the format last walked.
  const TStringBuffer* mScanBuffer = nullptr;
  int32_t mScanIndex = -1;
  int32_t mScanByte = 0;
};

// ---------------------------------------------------------------------------
// Converters: what each argument type gives for each kind of directive.

inline const TString& FormatAsString(const TString& value) { return value; }
inline uint32_t FormatAsChar(const TString& value) { return value.CharAt(0); }
inline int32_t FormatAsInt(const TString& value) { return value.ToInt(); }
inline double FormatAsDouble(const TString& value) { return value.ToFloat(); }
inline double FormatAsLongDouble(const TString& value) { return value.ToFloat(); }

TString FormatAsString(int value);
inline uint32_t FormatAsChar(int value) { return static_cast<uint32_t>(value); }
inline int32_t FormatAsInt(int value) { return value; }
inline double FormatAsDouble(int value) { return value; }
inline double FormatAsLongDouble(int value) { return value; }

TString FormatAsString(long value);
inline uint32_t FormatAsChar(long value) { return static_cast<uint32_t>(value); }
inline int64_t FormatAsInt(long value) { return value; }
inline double FormatAsDouble(long value) { return static_cast<double>(value); }
inline double FormatAsLongDouble(long value) { return static_cast<double>(value); }

TString FormatAsString(unsigned int value);
inline uint32_t FormatAsChar(unsigned int value) { return value; }
inline uint32_t FormatAsInt(unsigned int value) { return value; }
inline double FormatAsDouble(unsigned int value) { return value; }
inline double FormatAsLongDouble(unsigned int value) { return value; }

TString FormatAsString(unsigned long value);
inline uint32_t FormatAsChar(unsigned long value) { return static_cast<uint32_t>(value); }
inline uint64_t FormatAsInt(unsigned long value) { return value; }
inline double FormatAsDouble(unsigned long value) { return static_cast<double>(value); }
inline double FormatAsLongDouble(unsigned long value) { return static_cast<double>(value); }

TString FormatAsString(unsigned char value);
inline uint32_t FormatAsChar(unsigned char value) { return value; }
inline int32_t FormatAsInt(unsigned char value) { return value; }
inline double FormatAsDouble(unsigned char value) { return value; }
inline double FormatAsLongDouble(unsigned char value) { return value; }

inline const char* FormatAsString(bool value) { return value ? "[true]" : "[false]"; }
inline uint32_t FormatAsChar(bool value) { return value ? 1 : 0; }
inline int32_t FormatAsInt(bool value) { return value ? 1 : 0; }
inline double FormatAsDouble(bool value) { return value ? 1.0 : 0.0; }
inline double FormatAsLongDouble(bool value) { return value ? 1.0 : 0.0; }

// Float to integer, truncated towards zero and saturated (NaN gives 0).
int64_t TruncateFloat(float value, int64_t low, int64_t high);
TString FormatAsString(float value);
inline uint32_t FormatAsChar(float value) {
  return static_cast<uint32_t>(TruncateFloat(value, INT64_MIN, INT64_MAX));
}
inline int32_t FormatAsInt(float value) {
  return static_cast<int32_t>(TruncateFloat(value, INT32_MIN, INT32_MAX));
}
inline double FormatAsDouble(float value) { return value; }
inline double FormatAsLongDouble(float value) { return value; }

inline const char* FormatAsString(const char* text) { return text ? text : ""; }
inline uint32_t FormatAsChar(const char* text) { return text ? Utf8DecodeChar(text) : 0; }
inline uintptr_t FormatAsInt(const char* text) { return reinterpret_cast<uintptr_t>(text); }
inline double FormatAsDouble(const char* text) {
  return static_cast<double>(reinterpret_cast<uintptr_t>(text));
}
double FormatAsLongDouble(const char* text);  // the text read as a number

inline const char* FormatAsString(char* text) { return text ? text : ""; }
inline uint32_t FormatAsChar(char* text) { return text ? Utf8DecodeChar(text) : 0; }
inline uintptr_t FormatAsInt(char* text) { return reinterpret_cast<uintptr_t>(text); }
inline double FormatAsDouble(char* text) {
  return static_cast<double>(reinterpret_cast<uintptr_t>(text));
}
inline double FormatAsLongDouble(char* text) {
  return static_cast<double>(reinterpret_cast<uintptr_t>(text));
}

// Any other pointer: its address ("[null]" for a null pointer as text).
TString FormatAddress(const void* address);
template <class T>
TString FormatAsString(T* pointer) {
  return FormatAddress(pointer);
}
template <class T>
uint32_t FormatAsChar(T*) {
  return '#';
}
template <class T>
uintptr_t FormatAsInt(T* pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}
template <class T>
double FormatAsDouble(T* pointer) {
  return static_cast<double>(reinterpret_cast<uintptr_t>(pointer));
}
template <class T>
double FormatAsLongDouble(T* pointer) {
  return static_cast<double>(reinterpret_cast<uintptr_t>(pointer));
}

// ---------------------------------------------------------------------------
// Formatting one argument for the current directive.

// These append the formatted piece to `out`.
void AppendTextDirective(TString& out, const TString& directive, const char* text);
void AppendIntDirective(TString& out, const TString& directive, int64_t value);
void AppendDoubleDirective(TString& out, const TString& directive, double value, bool longDouble);

namespace format_detail {

inline const char* TextOf(const char* text) { return text; }
inline const char* TextOf(const TString& text) { return text.CStr(); }

template <class T>
void AppendArgument(TString& out, const TFormatState& state, const T& arg) {
  switch (state.kind) {
    case kFormatText:
      AppendTextDirective(out, state.directive, TextOf(FormatAsString(arg)));
      break;
    case kFormatChar:
      out.AppendChar(FormatAsChar(arg));  // width and flags do not apply
      break;
    case kFormatInt:
      AppendIntDirective(out, state.directive, static_cast<int64_t>(FormatAsInt(arg)));
      break;
    case kFormatDouble:
      AppendDoubleDirective(out, state.directive, FormatAsDouble(arg), false);
      break;
    default:
      AppendDoubleDirective(out, state.directive, FormatAsLongDouble(arg), true);
      break;
  }
}

template <class First, class... Rest>
void AppendArgumentNumber(TFormatState& state, int32_t number, const First& first,
                          const Rest&... rest) {
  if constexpr (sizeof...(Rest) > 0) {
    if (number > 1) {
      AppendArgumentNumber(state, number - 1, rest...);
      return;
    }
  }
  AppendArgument(state.output, state, first);
}

}  // namespace format_detail

// The text of one argument for the state's current directive.
template <class T>
TString FormatArgument(const TFormatState& state, const T& arg) {
  TString out;
  format_detail::AppendArgument(out, state, arg);
  return out;
}

template <class... Args>
TString TypedFormat(const TString& format, const Args&... args) {
  constexpr int32_t kCount = static_cast<int32_t>(sizeof...(Args));
  static_assert(kCount >= 1 && kCount <= 5, "TypedFormat takes one to five arguments");
  TFormatState state;
  while (state.NextSpec(format)) {
    const int32_t number = state.argumentNumber;
    format_detail::AppendArgumentNumber(state, (number >= 2 && number <= kCount) ? number : 1,
                                        args...);
  }
  return state.output;
}

template <class... Args>
void TString::AssignTypedFormat(const TString& format, const Args&... args) {
  *this = TypedFormat(format, args...);
}

}  // namespace TL50
