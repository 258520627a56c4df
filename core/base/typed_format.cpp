/*
 * Walks a printf-style format one directive at a time and formats each typed argument for it.
 * TFormatState::NextSpec copies the literal text before the next directive into its output, with
 * "%%" made one "%". It records the directive, its kind and its argument number, and remembers the
 * byte where the directive ended so the next call resumes without mapping the character index
 * again. The caller then picks the argument and one of the Append*Directive functions. These split
 * the directive with SplitDirective, rebuild a printf format whose length modifier matches the
 * value actually passed, and print it through AppendPrintf; a directive that cannot be split is
 * copied to the output unchanged.
 */
#include "core/base/typed_format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/utf8_step.h"

namespace TL50 {

// Appends pieces known to hold no NUL (cut from a format or printed by printf).
struct TStringAppend {
  static void Bytes(TString& out, const char* bytes, size_t count) {
    out.AppendRaw(bytes, static_cast<unsigned>(count), -1);
  }
};

namespace {

// The letters that end a directive; FindDirectiveAt stops at the first of them, so in "%-5.2f"
// everything between "%" and "f" counts as flags, width and precision.
bool IsConversionLetter(char c) {
  switch (c) {
    case 'c': case 'd': case 'i': case 'e': case 'E': case 'f': case 'g': case 'G':
    case 'o': case 's': case 'u': case 'x': case 'X': case 'p': case 'n':
      return true;
    default:
      return false;
  }
}

// `before` is the character ahead of the letter, so "%Lf" gives kFormatLongDouble and "%lf"
// kFormatDouble; every other letter but s and c, p and n included, gives kFormatInt.
int32_t KindOfLetter(char letter, char before) {
  switch (letter) {
    case 's':
      return kFormatText;
    case 'c':
      return kFormatChar;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
      return before == 'L' ? kFormatLongDouble : kFormatDouble;
    default:
      return kFormatInt;
  }
}

// Only exactly "%s" is bare; "%5s" or "%ls" go through SplitDirective instead.
bool IsBareTextDirective(const TString& directive) {
  const char* text = directive.CStr();
  return text[0] == '%' && text[1] == 's' && text[2] == 0;
}

// Appends the characters from `begin` to `end` with every "%%" made one "%".
void AppendLiteral(TString& out, const char* begin, const char* end) {
  while (begin < end) {
    const char* pair = begin;
    while (pair + 1 < end && !(pair[0] == '%' && pair[1] == '%')) ++pair;
    // No "%%" is left before `end`, so the rest is copied whole. For "a%%b" the first pass copies
    // "a%" and the next resumes at "b".
    if (pair + 1 >= end) {
      TStringAppend::Bytes(out, begin, end - begin);
      return;
    }
    TStringAppend::Bytes(out, begin, pair + 1 - begin);  // up to one "%"
    begin = pair + 2;
  }
}

// Formats into a stack buffer and appends the result to `out`.
void AppendPrintf(TString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendPrintf(TString& out, const char* format, ...) {
  char local[4096];
  va_list args;
  va_start(args, format);
  va_list again;
  // vsnprintf uses up `args`, so a copy is kept for the second attempt when the text does not fit.
  va_copy(again, args);
  const int size = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  // size counts bytes without the NUL, so size 4096 or more means the text was cut and is
  // formatted again through FormatV; a negative size appends nothing.
  if (size >= 0 && size < static_cast<int>(sizeof local)) {
    TStringAppend::Bytes(out, local, std::strlen(local));
  } else if (size >= 0) {
    out.Append(TString::FormatV(format, again));
  }
  va_end(again);
}

// A directive taken apart: flags, width and precision as written (a "*" is
// dropped: the formatter passes exactly one value), the length modifier and
// the conversion letter.
struct TDirectiveParts {
  char head[48];     // "%", flags, width, precision
  char modifier[3];  // "", "h", "hh", "l", "ll", "L", "q", "j", "z" or "t"
  char letter;
};

// False when the directive is not "%[flags][width][.precision][modifier]letter":
// such a directive is copied to the output as it stands.
bool SplitDirective(const char* directive, bool dropW, TDirectiveParts* parts) {
  // h is the next free slot in head; put keeps one byte for the NUL written at the end, so a head
  // longer than 47 characters makes the directive unsplittable.
  size_t h = 0;
  auto put = [&](char c) {
    if (h + 1 >= sizeof parts->head) return false;
    parts->head[h++] = c;
    return true;
  };
  const char* p = directive;
  if (*p++ != '%' || !put('%')) return false;
  // With dropW a single 'w' is skipped wherever it stands between the parts; without it droppedW
  // starts true, and a 'w' then fails the letter check, so "%wd" is not split.
  bool droppedW = !dropW;
  auto skipW = [&]() {
    if (!droppedW && *p == 'w') {
      droppedW = true;
      ++p;
    }
  };
  skipW();
  while (*p && std::strchr("-+ #0'", *p)) {
    if (!put(*p++)) return false;
    skipW();
  }
  // A "*" width or precision is left out of head, so the rebuilt format takes exactly one
  // argument, the value.
  if (*p == '*') {
    ++p;
  } else {
    while (*p >= '0' && *p <= '9') {
      if (!put(*p++)) return false;
    }
  }
  skipW();
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
    } else {
      if (!put('.')) return false;
      while (*p >= '0' && *p <= '9') {
        if (!put(*p++)) return false;
      }
    }
  }
  skipW();
  size_t m = 0;
  while (*p && std::strchr("hlLqjzt", *p) && m < 2) parts->modifier[m++] = *p++;
  parts->modifier[m] = 0;
  // At most two modifier characters are taken, and two only as "hh" or "ll"; "lh" or "Lq" fail,
  // and "lll" fails at the letter check.
  if (m == 2 && !(parts->modifier[0] == parts->modifier[1] &&
                  (parts->modifier[0] == 'h' || parts->modifier[0] == 'l'))) {
    return false;
  }
  skipW();
  // The letter must be the last character; an unrecognised character before it, as in "%5y", stops
  // the walk here and the directive is copied as it stands.
  if (!IsConversionLetter(*p) || p[1] != 0) return false;
  parts->letter = *p;
  parts->head[h] = 0;
  return true;
}

bool IsWideModifier(const char* modifier) {
  // Every modifier but "h" and "hh" is printed through "ll" with a long long, so "%zu" becomes
  // "%llu".
  return modifier[0] != 0 && modifier[0] != 'h';
}

void AppendDirectiveAsIs(TString& out, const TString& directive) { out.Append(directive); }

}  // namespace

// ---------------------------------------------------------------------------
// Walking the format

bool TFormatState::ParseSpec(const TString& format, int32_t start) {
  const char* directiveEnd = nullptr;
  // Fills directive, kind and the positions as NextSpec does, but copies no text and leaves
  // scanPosition where it was.
  return FindDirectiveAt(format.TextAt(start), start, &directiveEnd) != nullptr;
}

const char* TFormatState::FindDirectiveAt(const char* text, int32_t start, const char** directiveEnd) {
  if (!text) return nullptr;
  const char* p = text;
  int32_t index = start;
  for (;;) {
    while (*p && *p != '%') {
      // index counts characters, not bytes: after "é" p is two bytes in but index is 1.
      p += Utf8CharSize(p);
      ++index;
    }
    if (!*p) return nullptr;
    if (p[1] != '%') break;
    p += 2;  // "%%" is literal text
    index += 2;
  }
  const char* percent = p;
  const int32_t percentIndex = index;
  // "%2%" selects argument 2 as text: the directive becomes "%s" and conversionPosition is the
  // closing "%", so scanning resumes after it.
  if (percent[1] >= '0' && percent[1] <= '9' && percent[2] == '%') {
    scanPosition = percentIndex;
    conversionPosition = percentIndex + 2;
    argumentNumber = percent[1] - '0';
    directive.AssignBytes("%s", 2);
    kind = kFormatText;
    *directiveEnd = percent + 3;
    return percent;
  }
  const char* letter = percent + 1;
  ++index;
  // A "%" with no conversion letter anywhere after it ends the search, and NextSpec then copies
  // that "%" and the rest as literal text.
  while (*letter && !IsConversionLetter(*letter)) {
    letter += Utf8CharSize(letter);
    ++index;
  }
  if (!*letter) return nullptr;
  scanPosition = percentIndex;
  conversionPosition = index;
  argumentNumber = -1;
  directive.AssignBytes(percent, static_cast<unsigned>(letter - percent + 1));
  kind = KindOfLetter(*letter, letter[-1]);
  *directiveEnd = letter + 1;
  return percent;
}

bool TFormatState::NextSpec(const TString& format) {
  // Room for the format and a few arguments, so short results grow once.
  if (output.IsNull()) output.Reserve(static_cast<unsigned>(format.ByteLength()) + 64);
  const int32_t begin = scanPosition;
  // Where the last directive ended is known in bytes too, unless the caller moved on.
  const bool known = format.GetBuffer() == mScanBuffer && begin == mScanIndex &&
                     mScanByte <= format.ByteLength();
  // The saved byte offset holds only for the same buffer and the same scanPosition; otherwise
  // `begin` is mapped to bytes again through TextAt.
  const char* text = known ? format.CStr() + mScanByte : format.TextAt(begin);
  const char* directiveEnd = nullptr;
  if (const char* percent = FindDirectiveAt(text, begin, &directiveEnd)) {
    AppendLiteral(output, text, percent);
    // A numbered "%N%" keeps its number and leaves the running count alone, so in "%2% %d" the %d
    // still takes argument 1.
    if (argumentNumber == -1) argumentNumber = nextArgumentNumber++;
    scanPosition = conversionPosition + 1;
    mScanBuffer = format.GetBuffer();
    mScanIndex = scanPosition;
    mScanByte = static_cast<int32_t>(directiveEnd - format.CStr());
    return true;
  }
  if (text) {
    AppendLiteral(output, text, text + std::strlen(text));
    scanPosition = begin + Utf8CharCount(text);  // the rest is copied once only
  }
  return false;
}

// ---------------------------------------------------------------------------
// Converters

TString FormatAsString(int value) { return TString::Format("%d", value); }
TString FormatAsString(long value) { return TString::Format("%ld", value); }
TString FormatAsString(unsigned int value) { return TString::Format("%u", value); }
TString FormatAsString(unsigned long value) { return TString::Format("%lu", value); }
TString FormatAsString(unsigned char value) { return TString::Format("%u", value); }
TString FormatAsString(float value) { return TString::Format("%f", static_cast<double>(value)); }

// 3.9 gives 3 and -3.9 gives -3; with the bounds INT32_MIN and INT32_MAX, 1e20 gives INT32_MAX.
// The value is widened to double first, so the bounds are compared in double.
int64_t TruncateFloat(float value, int64_t low, int64_t high) {
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(static_cast<double>(value));
  if (truncated <= static_cast<double>(low)) return low;
  if (truncated >= static_cast<double>(high)) return high;
  return static_cast<int64_t>(truncated);
}

double FormatAsLongDouble(const char* text) {
  return text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0;
}

TString FormatAddress(const void* address) {
  // Any non-null address prints as lowercase hex in brackets, e.g. "[1f40]" for address 0x1f40.
  if (!address) return TString("[null]");
  return TString::Format("[%lx]", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
}

// ---------------------------------------------------------------------------
// Formatting one piece

void AppendTextDirective(TString& out, const TString& directive, const char* text) {
  TDirectiveParts parts;
  const bool bare = IsBareTextDirective(directive);
  if (!bare && !SplitDirective(directive.CStr(), true, &parts)) return AppendDirectiveAsIs(out, directive);
  // Only flags, width or precision change how text prints; with none, the text is appended as it
  // stands and any modifier is ignored.
  if (bare || parts.head[1] == 0) {  // nothing printf would add
    TStringAppend::Bytes(out, text, std::strlen(text));
    return;
  }
  char clean[64];
  // "%-10ls" is rebuilt as "%-10s": the modifier is dropped because the argument is a char text.
  std::snprintf(clean, sizeof clean, "%ss", parts.head);
  AppendPrintf(out, clean, text);
}

void AppendIntDirective(TString& out, const TString& directive, int64_t value) {
  const char* text = directive.CStr();
  // Fast path for exactly "%d", "%i", "%u" and "%x", printed with to_chars after cutting the value
  // to 32 bits; -1 gives "4294967295" for %u and "ffffffff" for %x. Other two-character directives
  // fall through to printf.
  if (text[0] == '%' && text[1] != 0 && text[2] == 0) {  // the common bare directives
    char digits[16];
    std::to_chars_result done{digits, std::errc()};
    switch (text[1]) {
      case 'd':
      case 'i':
        done = std::to_chars(digits, digits + sizeof digits, static_cast<int32_t>(value));
        break;
      case 'u':
        done = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(value));
        break;
      case 'x':
        done = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(value), 16);
        break;
      default:
        break;
    }
    // done.ptr stays at digits only when no case matched; 16 bytes hold any 32-bit value in
    // decimal or hex.
    if (done.ptr != digits) {
      TStringAppend::Bytes(out, digits, done.ptr - digits);
      return;
    }
  }
  TDirectiveParts parts;
  if (!SplitDirective(directive.CStr(), false, &parts)) return AppendDirectiveAsIs(out, directive);
  char clean[64];
  switch (parts.letter) {
    case 'n':  // would write through the argument: never done
      return;
    case 'p':
      std::snprintf(clean, sizeof clean, "%sp", parts.head);
      // The value is turned back into a pointer for "%p", keeping the flags and width.
      AppendPrintf(out, clean, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
      return;
    default:
      break;
  }
  // "%08lx" becomes "%08llx" and takes the value as a long long.
  if (IsWideModifier(parts.modifier)) {
    std::snprintf(clean, sizeof clean, "%sll%c", parts.head, parts.letter);
    AppendPrintf(out, clean, static_cast<long long>(value));
  } else {
    // A plain directive takes a 32-bit value, as the conversion expects.
    std::snprintf(clean, sizeof clean, "%s%s%c", parts.head, parts.modifier, parts.letter);
    AppendPrintf(out, clean, static_cast<int>(static_cast<uint32_t>(value)));
  }
}

void AppendDoubleDirective(TString& out, const TString& directive, double value, bool longDouble) {
  TDirectiveParts parts;
  // A modifier such as the "l" of "%lf" is dropped; "L" and a long double are used only when the
  // caller asks for long double.
  if (!SplitDirective(directive.CStr(), false, &parts)) return AppendDirectiveAsIs(out, directive);
  char clean[64];
  if (longDouble) {
    std::snprintf(clean, sizeof clean, "%sL%c", parts.head, parts.letter);
    AppendPrintf(out, clean, static_cast<long double>(value));
  } else {
    std::snprintf(clean, sizeof clean, "%s%c", parts.head, parts.letter);
    AppendPrintf(out, clean, value);
  }
}

}  // namespace TL50
