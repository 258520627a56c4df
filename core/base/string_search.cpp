// Searching and replacing in TString. Every position is a character index.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/tstring.h"
#include "core/base/utf8_step.h"

namespace TL50 {
namespace {

uint32_t LowerAscii(uint32_t codePoint) {
  return (codePoint >= 'A' && codePoint <= 'Z') ? codePoint + ('a' - 'A') : codePoint;
}

// The text at `text` starts with the (already lower-cased) needle when ASCII
// letters are compared without case.
bool MatchesIgnoringCase(const char* text, const TString& loweredNeedle) {
  for (const char* needle = loweredNeedle.CStr(); *needle;) {
    const uint32_t c = Utf8DecodeChar(text);
    if (c == 0 || LowerAscii(c) != Utf8DecodeChar(needle)) return false;
    text += Utf8CharSize(text);
    needle += Utf8CharSize(needle);
  }
  return true;
}

// The first search position, or -1 when a forward search starts past the end.
int32_t FirstPosition(const TString& text, int32_t start, TFindFlags flags) {
  const int32_t length = text.Length();
  const int32_t first = text.ResolveSearchStart(start, flags);
  if (first < length) return first;
  return flags.Has(kFindReverse) ? length - 1 : -1;
}

}  // namespace

int32_t TString::FindChar(uint32_t codePoint, TFindFlags flags, int32_t start) const {
  if (IsEmpty()) return -1;
  const int32_t length = Length();
  const bool reverse = flags.Has(kFindReverse);
  const bool ignoreCase = flags.Has(kFindIgnoreCase);
  if (ignoreCase) codePoint = LowerAscii(codePoint);
  for (int32_t n = FirstPosition(*this, start, flags); n >= 0 && n < length; n += reverse ? -1 : 1) {
    uint32_t c = CharAt(n);
    if (c == 0) return -1;
    if (ignoreCase) c = LowerAscii(c);
    if (c == codePoint) return flags.Has(kFindReturnEnd) ? n + 1 : n;
    if (flags.Has(kFindAnchored)) return -1;
  }
  return -1;
}

int32_t TString::Find(const TString& needle, TFindFlags flags, int32_t start) const {
  if (IsEmpty()) return -1;
  const int32_t length = Length();
  const int32_t needleChars = needle.Length();
  const int32_t needleBytes = needle.ByteLength();
  const bool reverse = flags.Has(kFindReverse);
  const bool ignoreCase = flags.Has(kFindIgnoreCase);
  TString lowered;
  if (ignoreCase) {
    lowered = needle;
    lowered.MakeLower();
  }
  const int32_t last = length - needleChars;  // last position where the needle fits
  int32_t n = FirstPosition(*this, start, flags);
  if (n < 0) return -1;
  TStringBuffer* buffer = mBuffer;
  for (; reverse ? n >= 0 : n <= last; n += reverse ? -1 : 1) {
    const char* text = buffer->text + buffer->ByteOffsetOf(n);
    const bool match = ignoreCase ? MatchesIgnoringCase(text, lowered)
                                  : std::strncmp(text, needle.CStr(), needleBytes) == 0;
    if (match) return flags.Has(kFindReturnEnd) ? n + needleChars : n;
    if (flags.Has(kFindAnchored)) return -1;
  }
  return -1;
}

int32_t TString::FindFirstOf(const TString& set, int32_t start) const {
  if (set.IsEmpty()) return -1;
  return ScanCharset(set, start, false);
}

int32_t TString::FindFirstNotOf(const TString& set, int32_t start) const {
  return ScanCharset(set, start, true);
}

int32_t TString::ScanCharset(const TString& set, int32_t start, bool skipMembers) const {
  if (IsEmpty()) return -1;
  const int32_t first = ResolveSearchStart(start, 0);
  if (first >= Length()) return -1;
  if (set.IsEmpty()) return skipMembers ? first : -1;

  std::vector<uint32_t> members;
  for (const char* p = set.CStr(); *p; p += Utf8CharSize(p)) members.push_back(Utf8DecodeChar(p));
  std::sort(members.begin(), members.end());

  TStringBuffer* buffer = mBuffer;
  int32_t n = first;
  for (const char* p = buffer->text + buffer->ByteOffsetOf(first); *p; p += Utf8CharSize(p), ++n) {
    const uint32_t c = Utf8DecodeChar(p);
    if (c == 0) return -1;  // a malformed character ends the scan
    if (std::binary_search(members.begin(), members.end(), c) != skipMembers) return n;
  }
  return -1;
}

void TString::Replace(const TString& oldText, const TString& newText, TFindFlags flags,
                      int32_t start) {
  // Held copies stay intact while this text changes, even when they share it.
  const TString from(oldText);
  const TString to(newText);
  // An empty old text matches everywhere: with kFindAll the loop below would
  // never end, so there is nothing to replace.
  if (from.IsEmpty() || IsEmpty()) return;
  MakePrivate();
  Length();  // known from here on, kept up to date below
  // Positions after a replacement follow the match start, so the end-index
  // option makes no sense here.
  const TFindFlags searchFlags(flags.value & ~uint32_t{kFindReturnEnd});
  const bool reverse = flags.Has(kFindReverse);
  const int32_t fromBytes = from.ByteLength();
  const int32_t toBytes = to.ByteLength();
  const int32_t byteDelta = toBytes - fromBytes;
  const int32_t charDelta = to.Length() - from.Length();

  int32_t position = start;
  for (;;) {
    const int32_t match = Find(from, searchFlags, position);
    if (match < 0) break;
    const int32_t offset = mBuffer->ByteOffsetOf(match);
    const int32_t length = mBuffer->GetByteLength();
    if (byteDelta > 0) MakeWritable(static_cast<unsigned>(length + byteDelta + 1));
    char* text = mBuffer->text;
    std::memmove(text + offset + toBytes, text + offset + fromBytes, length - offset - fromBytes + 1);
    std::memcpy(text + offset, to.CStr(), toBytes);
    mBuffer->byteLength.store(length + byteDelta, std::memory_order_relaxed);
    const int32_t chars = mBuffer->charCount.load(std::memory_order_relaxed);
    if (chars >= 0) mBuffer->charCount.store(chars + charDelta, std::memory_order_relaxed);
    // Text before the match is unchanged, so the match start is a safe cache.
    mBuffer->cachedCharIndex = match;
    mBuffer->cachedByteOffset = offset;
    if (!flags.Has(kFindAll)) break;
    position = reverse ? match - 1 : match + to.Length();
    if (position < 0) break;  // -1 would mean "from the end" to the search
  }
}

}  // namespace TL50
