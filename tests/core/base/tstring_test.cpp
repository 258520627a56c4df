/*
 * Tests for TString, a UTF-8 string with shared copy-on-write buffers, cached byte and character
 * counts, and a cached position from the last character lookup. Character positions count code
 * points, and negative positions count back from the end. Out-of-range arguments are clamped or
 * give null, zero or -1 results, as each case shows. Utf8ThroughEveryOperation runs every
 * operation on a fresh string whose caches were warmed first. ExpectConsistent then compares its
 * cached state with a newly built string, and the test checks that a copy sharing the buffer kept
 * the old text. Later tests cover null and empty strings, ASCII edge cases, edits, comparison
 * sign, buffer sharing, embedded NULs, odd bytes, the free UTF-8 helpers and Format.
 */
#include "core/base/tstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TL50 {
namespace {

// 2-, 3- and 4-byte characters.
#define E_ACUTE "\xC3\xA9"          // U+00E9
#define EURO "\xE2\x82\xAC"         // U+20AC
#define GRIN "\xF0\x9F\x98\x80"     // U+1F600

// Eight characters, 20 bytes.
const char* const kMixed = "a" E_ACUTE EURO GRIN "b" E_ACUTE EURO GRIN;

// Copying through CStr stops at the first NUL byte.
std::string Str(const TString& s) { return s.CStr(); }
std::string Num(int64_t n) { return std::to_string(n); }

// Every cached count and the index cache must agree with a fresh reading.
void ExpectConsistent(const TString& s, const std::string& what) {
  // The string has only just been built, so its lookups cannot reuse a position cached in s.
  const TString fresh(s.CStr());
  EXPECT_EQ(s.ByteLength(), static_cast<int32_t>(std::strlen(s.CStr()))) << what;
  EXPECT_EQ(s.Length(), Utf8CharCount(s.CStr())) << what;
  // Walking from the end position down to 0 drags s's cache backwards through every index,
  // including the end itself.
  for (int32_t i = s.Length(); i >= 0; --i) {
    EXPECT_EQ(s.CharAt(i), fresh.CharAt(i)) << what << " at " << i;
  }
}

struct TUtf8Case {
  const char* what;
  // op may edit s and returns a textual result, which is compared with expected as a string.
  std::function<std::string(TString&)> op;
  std::string expected;
};

TEST(TStringTest, Utf8ThroughEveryOperation) {
  // Worked results: CharAt(-1) is the last 😀, CharAt(-100) clamps to 'a' (97), and CharAt(8) at
  // the end gives 0. kFindReturnEnd gives the index after the match (3 + 1 = 4), and a start of -2
  // means index 6, so the next 😀 is at 7. "to int" parses from character 4, where "-42" was
  // inserted, so the start is a character index and not a byte offset.
  const std::vector<TUtf8Case> cases = {
      {"length", [](TString& s) { return Num(s.Length()) + "/" + Num(s.ByteLength()); }, "8/20"},
      {"char 2-byte", [](TString& s) { return Num(s.CharAt(1)); }, "233"},
      {"char 3-byte", [](TString& s) { return Num(s.CharAt(2)); }, "8364"},
      {"char 4-byte", [](TString& s) { return Num(s.CharAt(3)); }, "128512"},
      {"char -1", [](TString& s) { return Num(s.CharAt(-1)); }, "128512"},
      {"char at end", [](TString& s) { return Num(s.CharAt(8)); }, "0"},
      {"char -100", [](TString& s) { return Num(s.CharAt(-100)); }, "97"},
      {"walk forward then back",
       [](TString& s) {
         std::string out;
         // Walking forward and then back moves the cached position both ways, and the second half
         // must mirror the first.
         for (int i = 0; i < 8; ++i) out += Num(s.CharAt(i)) + ",";
         for (int i = 7; i >= 0; --i) out += Num(s.CharAt(i)) + ",";
         return out;
       },
       "97,233,8364,128512,98,233,8364,128512,128512,8364,233,98,128512,8364,233,97,"},
      {"text at", [](TString& s) { return std::string(s.TextAt(6)); }, EURO GRIN},
      {"substring", [](TString& s) { return Str(s.Substring(1, 3)); }, E_ACUTE EURO GRIN},
      {"substring -3", [](TString& s) { return Str(s.Substring(-3)); }, E_ACUTE EURO GRIN},
      {"substring long count", [](TString& s) { return Str(s.Substring(3, 100)); },
       GRIN "b" E_ACUTE EURO GRIN},
      {"substring length", [](TString& s) { return Num(s.Substring(2, 4).Length()); }, "4"},
      {"find char", [](TString& s) { return Num(s.FindChar(0x20AC)); }, "2"},
      {"find char reverse", [](TString& s) { return Num(s.FindChar(0x20AC, kFindReverse)); }, "6"},
      {"find char from", [](TString& s) { return Num(s.FindChar(0x1F600, 0, 4)); }, "7"},
      {"find char end", [](TString& s) { return Num(s.FindChar(0x1F600, kFindReturnEnd)); }, "4"},
      {"find char anchored",
       [](TString& s) {
         // Anchored, the search matches only at the start position: € sits at 2 but not at 1. The
         // joined text "2" + "-1" reads "2-1".
         return Num(s.FindChar(0x20AC, kFindAnchored, 2)) + Num(s.FindChar(0x20AC, kFindAnchored, 1));
       },
       "2-1"},
      {"find char no case", [](TString& s) { return Num(s.FindChar('B', kFindIgnoreCase)); }, "4"},
      {"find", [](TString& s) { return Num(s.Find(EURO GRIN)); }, "2"},
      {"find reverse", [](TString& s) { return Num(s.Find(EURO GRIN, kFindReverse)); }, "6"},
      {"find reverse from", [](TString& s) { return Num(s.Find(E_ACUTE EURO, kFindReverse, 4)); },
       "1"},
      {"find end", [](TString& s) { return Num(s.Find(EURO GRIN, kFindReturnEnd)); }, "4"},
      {"find negative start", [](TString& s) { return Num(s.Find(GRIN, 0, -2)); }, "7"},
      {"find no case", [](TString& s) { return Num(s.Find("B" E_ACUTE, kFindIgnoreCase)); }, "4"},
      {"find absent", [](TString& s) { return Num(s.Find(GRIN GRIN)); }, "-1"},
      {"first of", [](TString& s) { return Num(s.FindFirstOf(GRIN "b")); }, "3"},
      {"first of from", [](TString& s) { return Num(s.FindFirstOf(GRIN, 4)); }, "7"},
      {"first not of", [](TString& s) { return Num(s.FindFirstNotOf("a" E_ACUTE)); }, "2"},
      {"to int after wide chars", [](TString& s) { s.Insert(4, "-42"); return Num(s.ToInt(4)); },
       "-42"},
      {"insert",
       [](TString& s) {
         // Inserting at character 3 puts "xé" before the first 😀, giving 8 + 2 = 10 characters.
         s.Insert(3, "x" E_ACUTE);
         return Str(s) + "|" + Num(s.Length());
       },
       "a" E_ACUTE EURO "x" E_ACUTE GRIN "b" E_ACUTE EURO GRIN "|10"},
      {"insert past end", [](TString& s) { s.Insert(50, GRIN); return Num(s.Length()); }, "9"},
      {"erase",
       [](TString& s) {
         // Erasing two characters from index 1 removes é and €, leaving 6.
         s.Erase(1, 2);
         return Str(s) + "|" + Num(s.Length());
       },
       "a" GRIN "b" E_ACUTE EURO GRIN "|6"},
      {"erase tail", [](TString& s) { s.Erase(-2); return Str(s); }, "a" E_ACUTE EURO GRIN "b" E_ACUTE},
      {"replace all",
       [](TString& s) {
         // Both € become "$". The character count stays 8 while the byte count drops by 2 for each
         // replacement.
         s.Replace(EURO, "$", kFindAll);
         return Str(s) + "|" + Num(s.Length());
       },
       "a" E_ACUTE "$" GRIN "b" E_ACUTE "$" GRIN "|8"},
      {"replace first", [](TString& s) { s.Replace(E_ACUTE, GRIN GRIN); return Str(s); },
       "a" GRIN GRIN EURO GRIN "b" E_ACUTE EURO GRIN},
      {"replace reverse all", [](TString& s) { s.Replace(GRIN, "", kFindAll | kFindReverse); return Str(s); },
       "a" E_ACUTE EURO "b" E_ACUTE EURO},
      {"replace reverse first", [](TString& s) { s.Replace(E_ACUTE, "e", kFindReverse); return Str(s); },
       "a" E_ACUTE EURO GRIN "be" EURO GRIN},
      {"append char", [](TString& s) { s.AppendChar(0x1F600); return Num(s.Length()); }, "9"},
      {"concat char", [](TString& s) { return Str(s.ConcatChar(0xE9).Substring(-2)); }, GRIN E_ACUTE},
      {"concat self", [](TString& s) { return Num(s.Concat(s).Length()); }, "16"},
      {"append self", [](TString& s) { s.Append(s); return Num(s.CharAt(11)); }, "128512"},
      {"insert self", [](TString& s) { s.Insert(1, s); return Str(s.Substring(0, 3)); },
       "aa" E_ACUTE},
      {"lower", [](TString& s) { s.Insert(0, "AB"); s.MakeLower(); return Str(s.Substring(0, 4)); },
       "aba" E_ACUTE},
  };
  const TString original(kMixed);
  for (const TUtf8Case& c : cases) {
    TString s(kMixed);
    // Counting the length first fills the cached character count before the operation runs.
    s.Length();
    s.CharAt(6);  // a warm index cache must not mislead edits
    const TString shared(s);
    EXPECT_EQ(c.op(s), c.expected) << c.what;
    ExpectConsistent(s, c.what);
    EXPECT_STREQ(shared.CStr(), kMixed) << c.what << ": a copy changed";
  }
}

TEST(TStringTest, EmptyAndNull) {
  // A default-constructed string is null. "" is empty but not null, and so is a string built from
  // a null pointer.
  const TString null;
  const TString empty("");
  for (const TString* s : {&null, &empty}) {
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_EQ(s->Length(), 0);
    EXPECT_STREQ(s->CStr(), "");
    EXPECT_EQ(s->CharAt(0), 0u);
    // Searching for "" gives -1 on a null or empty string, but 0 on "hello".
    EXPECT_EQ(s->Find(""), -1);
    EXPECT_EQ(s->ToInt(), 0);
    EXPECT_TRUE(s->IsAscii());
  }
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_FALSE(TString(static_cast<const char*>(nullptr)).IsNull());
  // Null and empty compare equal, and null sorts before any non-empty text.
  EXPECT_TRUE(null == empty);
  EXPECT_EQ(null.Compare(empty), 0);
  EXPECT_LT(null.Compare("x"), 0);
  EXPECT_GT(TString("x").Compare(null), 0);
}

TEST(TStringTest, EdgeCasesOnAsciiText) {
  const TString three("abc");
  // -3 on a length of 3 starts at index 0.
  EXPECT_EQ(Str(three.Substring(-3)), "abc");
  // A zero count, a start past the end and a negative count each give a null string. A count that
  // is too long is clamped instead.
  EXPECT_TRUE(three.Substring(0, 0).IsNull());
  EXPECT_TRUE(three.Substring(5).IsNull());
  EXPECT_TRUE(three.Substring(1, -2).IsNull());
  EXPECT_EQ(Str(three.Substring(1, 100)), "bc");

  const TString hello("hello");
  EXPECT_EQ(hello.Find("lo"), 3);
  // With kFindReturnEnd the result is 3 + 2 = 5.
  EXPECT_EQ(hello.Find("lo", kFindReturnEnd), 5);
  EXPECT_EQ(hello.Find(""), 0);
  // Anchored at 2, the text there is "ll", so the search fails.
  EXPECT_EQ(hello.Find("lo", kFindAnchored, 2), -1);
  EXPECT_EQ(hello.FindChar('L', kFindIgnoreCase), 2);
  EXPECT_EQ(hello.FindChar('l', kFindReverse), 3);
  // Reverse and anchored together test only the last character, and 'o' at 4 matches.
  EXPECT_EQ(hello.FindChar('o', kFindReverse | kFindAnchored), 4);
  EXPECT_EQ(hello.FindChar('e', kFindAnchored), -1);
  // Starting at 5, which is the length, leaves no characters to search.
  EXPECT_EQ(hello.FindChar('h', 0, 5), -1);
  EXPECT_EQ(hello.Find("HEL", kFindIgnoreCase), 0);
  EXPECT_EQ(TString("  x").FindFirstNotOf(" \t"), 2);
  // With an empty set, the character at the start counts as not in the set, so 1 is returned.
  // FindFirstOf with an empty set finds nothing.
  EXPECT_EQ(TString("  x").FindFirstNotOf("", 1), 1);
  EXPECT_EQ(hello.FindFirstOf(""), -1);
  EXPECT_EQ(hello.FindFirstOf("o", 9), -1);

  // Parsing stops at the first non-digit and starts at the given character index. Base 16 reads
  // "ff" as 255, and a start past the end gives 0.
  EXPECT_EQ(TString("12ab").ToInt(), 12);
  EXPECT_EQ(TString("x 7").ToInt(1), 7);
  EXPECT_EQ(TString("ff").ToUInt(0, 16), 255u);
  EXPECT_FLOAT_EQ(TString("v=2.5").ToFloat(2), 2.5f);
  EXPECT_EQ(TString("7").ToInt(3), 0);

  EXPECT_FALSE(TString("\xC3\xA9").IsAscii());
  EXPECT_FALSE(TString("ab\xC3\xA9").IsAscii());
}

TEST(TStringTest, EditEdgeCases) {
  TString pct("100%% of %%d");
  // Without kFindAll only the first match is replaced. With kFindAll the inserted "%" is not
  // scanned again, so "%%d" becomes "%d" and not "d".
  pct.Replace("%%", "%");
  EXPECT_EQ(Str(pct), "100% of %%d");
  pct = "100%% of %%d";
  pct.Replace("%%", "%", kFindAll);
  EXPECT_EQ(Str(pct), "100% of %d");

  TString s("ac");
  EXPECT_EQ(s.Length(), 2);
  s.Insert(1, "xyz");
  EXPECT_EQ(Str(s), "axyzc");
  EXPECT_EQ(s.Length(), 5);
  s.Insert(0, ">");
  // Inserting at 0 prepends, and an index past the end appends.
  s.Insert(99, "<");
  EXPECT_EQ(Str(s), ">axyzc<");

  struct TEraseCase {
    int32_t start, count;
    const char* expected;
  };
  // Worked cases: start -2 is index 2, and a negative count erases to the end, giving "ab". Start
  // 9 is past the end and changes nothing. A count of 99 is clamped. Start -9 clamps to 0 and
  // removes 'a'. A count of 0 changes nothing.
  for (const TEraseCase& e : {TEraseCase{-2, -1, "ab"}, TEraseCase{1, 2, "ad"},
                              TEraseCase{9, 1, "abcd"}, TEraseCase{2, 99, "ab"},
                              TEraseCase{-9, 1, "bcd"}, TEraseCase{1, 0, "abcd"}}) {
    TString text("abcd");
    text.Erase(e.start, e.count);
    EXPECT_EQ(Str(text), e.expected) << e.start << "," << e.count;
    EXPECT_EQ(text.Length(), static_cast<int32_t>(std::strlen(e.expected)));
  }

  // The code-point constructor gives null for 0xFEFF and for values above 0x10FFFF, and an empty
  // string for 0.
  EXPECT_TRUE(TString(0xFEFFu).IsNull());
  EXPECT_TRUE(TString(0x110000u).IsNull());
  EXPECT_EQ(Str(TString(0xE9u)), E_ACUTE);
  EXPECT_TRUE(TString(0u).IsEmpty());
  TString keep("ab");
  // Appending 0xFEFF or 0 adds nothing, so the text and the count stay at "ab" and 2.
  keep.AppendChar(0xFEFF);
  keep.AppendChar(0);
  EXPECT_EQ(Str(keep), "ab");
  EXPECT_EQ(keep.Length(), 2);

  // Empty old text: nothing to replace (and no endless loop with kFindAll).
  TString same("abc");
  same.Replace("", "x", kFindAll);
  EXPECT_EQ(Str(same), "abc");
  // A backward replace-all reaching index 0 stops there.
  TString back("aaa");
  // Each of the three 'a's becomes "bb", giving 3 × 2 = 6 b's.
  back.Replace("a", "bb", kFindAll | kFindReverse);
  EXPECT_EQ(Str(back), "bbbbbb");
}

TEST(TStringTest, CompareKeepsItsSignAndOrder) {
  // Byte values far apart: a raw difference would not fit in 8 bits.
  EXPECT_GT(TString("\xFF").Compare("\x01", true), 0);
  EXPECT_LT(TString("\x01").Compare("\xFF", true), 0);
  EXPECT_GT(TString("\xFF").Compare("\x01"), 0);
  // A true second argument ignores case, so only this comparison treats "Hello" and "hELLO" as
  // equal.
  EXPECT_EQ(TString("Hello").Compare("hELLO", true), 0);
  EXPECT_NE(TString("Hello").Compare("hELLO"), 0);
  EXPECT_TRUE(TString("a") < TString("b"));
  EXPECT_TRUE(TString("\xC3\xA9") != "e");
  EXPECT_TRUE(TString("abc") == "abc");
  EXPECT_FALSE(TString("abc") == "abd");
}

TEST(TStringTest, CopyOnWrite) {
  TString a("shared text");
  TString b(a);
  TString c;
  c = b;
  EXPECT_EQ(a.GetBuffer(), b.GetBuffer());
  // a, b and c share one buffer, so its count is 3.
  EXPECT_EQ(a.GetBuffer()->refCount.load(), 3);
  // Appending gives b its own buffer first, which drops a's count to 2.
  b.Append("!");
  EXPECT_EQ(Str(b), "shared text!");
  EXPECT_NE(a.GetBuffer(), b.GetBuffer());
  EXPECT_EQ(a.GetBuffer()->refCount.load(), 2);
  // The text is already lower case, yet MakeLower still gives c its own buffer, leaving a's count
  // at 1.
  c.MakeLower();
  EXPECT_EQ(Str(a), "shared text");
  EXPECT_NE(a.GetBuffer(), c.GetBuffer());
  EXPECT_EQ(a.GetBuffer()->refCount.load(), 1);

  // Reads on this thread keep sharing.
  TString d(a);
  EXPECT_EQ(d.CharAt(3), static_cast<uint32_t>('r'));
  // Substring makes a new string. Neither it nor CharAt makes d copy the buffer it shares with a.
  EXPECT_EQ(d.Substring(2, 3).Length(), 3);
  EXPECT_EQ(d.GetBuffer(), a.GetBuffer());

  TString self("ab");
  const TString& alias = self;
  self = alias;
  EXPECT_EQ(Str(self), "ab");
  // The replacement is the string itself. It must be taken from the text before the edit, and the
  // "b" it inserts is not matched again: "b" becomes "ab", giving "aab".
  self.Replace("ab", self);
  EXPECT_EQ(Str(self), "ab");
  self.Replace("b", self, kFindAll);
  EXPECT_EQ(Str(self), "aab");
}

TEST(TStringTest, BytesKeepEmbeddedNuls) {
  // Compiled script chunks travel in strings: every byte must survive.
  const char bytes[] = {'a', 'b', 0, 'c'};
  // The constructor that takes a length keeps all 4 bytes, but Length counts characters only up to
  // the NUL, giving 2.
  const TString s(bytes, 4);
  EXPECT_EQ(s.ByteLength(), 4);
  EXPECT_EQ(std::string(s.CStr(), 4), std::string(bytes, 4));
  EXPECT_EQ(s.Length(), 2);  // characters stop at the NUL
  const TString copy(s);
  EXPECT_EQ(std::string(copy.CStr(), copy.ByteLength()), std::string(bytes, 4));
  TString t("x");
  t.AppendBytes(bytes, 4);
  EXPECT_EQ(t.ByteLength(), 5);
  EXPECT_EQ(std::string(t.CStr(), 5), std::string("xab\0c", 5));
  TString u("xa");
  // The source points into u's own buffer, and the append may move or grow that buffer.
  u.AppendBytes(u.CStr(), 2);  // from its own text
  EXPECT_EQ(Str(u), "xaxa");
  TString v;
  v.AssignBytes(bytes, 4);
  EXPECT_EQ(v.ByteLength(), 4);
}

TEST(TStringTest, IndexCacheStaysTrueOnOddText) {
  // Lookups in any order agree with counting from the start, also past the
  // end and on malformed bytes (stray continuations, cut-off characters).
  const char* texts[] = {kMixed, "abc", "\xE2\xE2\x80\x80xy", "a\x80\x80" "b\xC3", "\xF0\x9F" "ab",
                         "\xE9t\xE9 ok"};
  // The order jumps forward and back and goes past the end (20, 11, 9), moving the cached position
  // every way on each text.
  const int32_t order[] = {20, 11, 3, 5, 4, 1, 7, 6, 2, 9, 0, 8, 5, 3};
  for (const char* text : texts) {
    const TString s(text);
    for (int32_t index : order) {
      const char* at = s.TextAt(index);
      // Utf8ByteCount gives the byte offset of a character index counted from the start. An offset
      // at or past the end means TextAt must return nullptr.
      const int32_t expected = Utf8ByteCount(text, index);
      if (expected >= static_cast<int32_t>(std::strlen(text))) {
        EXPECT_EQ(at, nullptr) << text << " @" << index;
      } else {
        EXPECT_EQ(at - s.CStr(), expected) << text << " @" << index;
      }
    }
  }
}

TEST(TStringTest, Utf8Helpers) {
  char out[4];
  struct TEncodeCase {
    uint32_t codePoint;
    int bytes;
  };
  // 0x7FF/0x800 is the boundary between 2 and 3 bytes. 0xD800 is still encoded in 3 bytes. 0xFEFF,
  // 0xFFFE, 0xFFFF and anything above 0x10FFFF give 0 bytes.
  for (const TEncodeCase& e : {TEncodeCase{0x41, 1}, TEncodeCase{0x7FF, 2}, TEncodeCase{0x800, 3},
                               TEncodeCase{0xD800, 3}, TEncodeCase{0xFFFD, 3},
                               TEncodeCase{0x10FFFF, 4}, TEncodeCase{0xFEFF, 0},
                               TEncodeCase{0xFFFE, 0}, TEncodeCase{0xFFFF, 0},
                               TEncodeCase{0x110000, 0}}) {
    const int n = Utf8EncodeChar(e.codePoint, out);
    EXPECT_EQ(n, e.bytes) << std::hex << e.codePoint;
    if (n) {
      // Zero-filling leaves a NUL after up to 4 encoded bytes, so decoding stops there.
      char text[5] = {};
      std::memcpy(text, out, n);
      EXPECT_EQ(Utf8DecodeChar(text), e.codePoint);
    }
  }
  // A stray continuation byte decodes to 0.
  EXPECT_EQ(Utf8DecodeChar("\x80"), 0u);
  EXPECT_EQ(Utf8DecodeChar("\xC3"), 0u);     // cut off by the NUL
  EXPECT_EQ(Utf8DecodeChar("\xC3" "A"), 0u);  // missing continuation
  EXPECT_EQ(Utf8CharCount(kMixed), 8);
  EXPECT_EQ(Utf8CharCount("\xF0\x9F"), 1);  // a cut-off character never reads past the end
  // The first four characters take 1 + 2 + 3 + 4 = 10 bytes. An index past the end clamps to the
  // byte length, 2 for "ab".
  EXPECT_EQ(Utf8ByteCount(kMixed, 4), 10);
  EXPECT_EQ(Utf8ByteCount("ab", 9), 2);
  EXPECT_TRUE(IsSpaceChar(0xFEFF));
  EXPECT_TRUE(IsSpaceChar('\t'));
  // 0xFEFF and tab count as space, but 0xA0 does not.
  EXPECT_FALSE(IsSpaceChar(0xA0));
  EXPECT_EQ(ToLowerChar('Q'), static_cast<uint32_t>('q'));
  // Non-ASCII letters are not mapped and give 0, and only ASCII digits count as digits.
  EXPECT_EQ(ToLowerChar(0xC9), 0u);
  EXPECT_TRUE(IsDigitChar('7'));
  EXPECT_FALSE(IsDigitChar(0x0663));
}

TEST(TStringTest, FormatAndEscape) {
  EXPECT_EQ(Str(TString::Format("%d-%s", 7, "x")), "7-x");
  const std::string big(5000, 'q');
  // 5000 bytes of input checks that a long result is neither truncated nor miscounted: 5002
  // characters.
  const TString formatted = TString::Format("<%s>", big.c_str());
  EXPECT_EQ(Str(formatted), "<" + big + ">");
  EXPECT_EQ(formatted.Length(), 5002);
  // Every '%' is doubled, and text with no '%' is left as it was.
  EXPECT_EQ(Str(EscapePercent("100% of %d")), "100%% of %%d");
  EXPECT_EQ(Str(EscapePercent("plain")), "plain");
}

}  // namespace
}  // namespace TL50
