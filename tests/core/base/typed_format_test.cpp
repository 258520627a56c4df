/*
 * Tests the typed formatter, which fills printf-style directives from arguments of any type by
 * converting each argument to what its directive asks for. It also tests the walker state that
 * scans a format string one directive at a time. A table of cases pairs each deferred format call
 * with its expected text. Separate tests step TFormatState through NextSpec and ParseSpec by hand,
 * then check formatting a string into itself, long results and escaping a text so its percent
 * signs survive.
 */
#include "core/base/typed_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace TL50 {
namespace {

// Only the address of this type is used, by the pointer rows.
struct TWidget {
  int unused;
};

// Prints an address through the C library's snprintf with the given format, so the pointer rows
// compare against the library's own hex text for the same value.
std::string Hex(const void* p, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
  return text;
}

// One table row: a label shown when the row fails, a call that produces the formatted result, and
// the text that result must equal.
struct TFormatCase {
  const char* what;
  // Held as a function so each call runs inside the checking loop, after the whole table is built.
  std::function<TString()> format;
  std::string expected;
};

// The rows are grouped by directive family; each checks one rule of argument selection, literal
// text or conversion between types.
TEST(TypedFormatTest, ArgumentsAndDirectives) {
  // Static so the lambdas can take its address without capturing anything.
  static TWidget widget;
  // Captured by copy in the null-pointer row, so a typed null pointer reaches the formatter.
  TWidget* const nullWidget = nullptr;
  // A non-const char array, captured by reference, checks that mutable text formats like a
  // literal.
  char mutableText[] = "mutable";
  // Worked rules from the rows: a numbered reference such as %2% does not move the sequential
  // counter, so "%2% %s %s" gives "b a b"; directives past the last argument reuse it, so
  // "%d-%d-%d" with 7 gives "7-7-7"; %9% and %0% both resolve to the first argument here; %%
  // becomes one percent sign, and a lone % at the end stays as written; a directive the parser
  // does not accept, like %2$s, is copied unchanged.
  const std::vector<TFormatCase> cases = {
      // Picking arguments.
      {"numbered reorder", [] { return TypedFormat("%2% then %1%", "first", TString("second")); },
       "second then first"},
      {"numbered reuse", [] { return TypedFormat("%1%-%2%-%1%", "a", "b"); }, "a-b-a"},
      {"numbered out of range", [] { return TypedFormat("%9%/%0%", "a", "b"); }, "a/a"},
      {"numbered does not advance", [] { return TypedFormat("%2% %s %s", "a", "b"); }, "b a b"},
      {"directive beyond arguments", [] { return TypedFormat("%d-%d-%d", 7); }, "7-7-7"},
      {"surplus ignored", [] { return TypedFormat("%s", "x", 1, 2.5f); }, "x"},
      // Literal text.
      {"percent pairs", [] { return TypedFormat("100%% %d%% done%%", 5); }, "100% 5% done%"},
      {"lone percent at end", [] { return TypedFormat("%d %", 3); }, "3 %"},
      {"no directive", [] { return TypedFormat("plain %% text", 1); }, "plain % text"},
      {"unknown directive copied", [] { return TypedFormat("%2$s|%d", 4); }, "%2$s|4"},
      // Text directives.
      {"int as text", [] { return TypedFormat("%s", 12); }, "12"},
      {"string as int", [] { return TypedFormat("%d", TString("12")); }, "12"},
      {"w before s", [] { return TypedFormat("[%ws]", TString("wide")); }, "[wide]"},
      {"width on text", [] { return TypedFormat("[%-5s][%5s][%.2s]", "ab", "cd", "efgh"); },
       "[ab   ][   cd][ef]"},
      {"star width dropped", [] { return TypedFormat("[%*d]", 5); }, "[5]"},
      {"l before s", [] { return TypedFormat("%ls", "narrow"); }, "narrow"},
      {"true as text", [] { return TypedFormat("%s", true); }, "[true]"},
      {"true as int", [] { return TypedFormat("%d", true); }, "1"},
      {"unsigned as text", [] { return TypedFormat("%s", 42u); }, "42"},
      {"unsigned char", [] { return TypedFormat("%s %c", static_cast<unsigned char>(200),
                                                static_cast<unsigned char>('A')); },
       "200 A"},
      {"float as text", [] { return TypedFormat("%s", 1.5f); }, "1.500000"},
      {"long as text", [] { return TypedFormat("%s", -5000000000L); }, "-5000000000"},
      {"unsigned long as text", [] { return TypedFormat("%s", 18446744073709551615UL); },
       "18446744073709551615"},
      {"null C text", [] { return TypedFormat("[%s]", static_cast<const char*>(nullptr)); }, "[]"},
      // Character directives.
      {"char code point", [] { return TypedFormat("%c|%5c", 233, 233); }, "\xC3\xA9|\xC3\xA9"},
      {"char of text", [] { return TypedFormat("%c", "\xE2\x82\xACuro"); }, "\xE2\x82\xAC"},
      {"char of float", [] { return TypedFormat("%c", 65.7f); }, "A"},
      {"char rejected", [] { return TypedFormat("[%c%c]", 0xFEFF, 0); }, "[]"},
      // Integer directives.
      {"unsigned of negative", [] { return TypedFormat("%u", -1); }, "4294967295"},
      {"long", [] { return TypedFormat("%ld|%li", -5000000000L, 7L); }, "-5000000000|7"},
      {"unsigned long hex", [] { return TypedFormat("%lx", 0xFFFFFFFFFUL); }, "fffffffff"},
      {"short directive", [] { return TypedFormat("%hd", 65537); }, "1"},
      {"float truncated", [] { return TypedFormat("%d %d", 3.9f, -3.9f); }, "3 -3"},
      {"huge float saturates", [] { return TypedFormat("%d", 1e20f); }, "2147483647"},
      {"string not a number", [] { return TypedFormat("%d", TString("abc")); }, "0"},
      {"n writes nothing", [] { return TypedFormat("[%n]", 5); }, "[]"},
      {"padding", [] { return TypedFormat("%05d|%-3d|%+d|%x|%X|%o", 42); },
       "00042|42 |+42|2a|2A|52"},
      // Floating directives.
      {"int as double", [] { return TypedFormat("%5.1f", 3); }, "  3.0"},
      {"string as double", [] { return TypedFormat("%.2f", TString("2.5")); }, "2.50"},
      {"long double of text", [] { return TypedFormat("%.1Lf", "2.25"); }, "2.2"},
      {"unsigned as double", [] { return TypedFormat("%.0f", 4294967295u); }, "4294967295"},
      {"exponent", [] { return TypedFormat("%e", 1.5f); }, "1.500000e+00"},
      // The engine's own combinations.
      {"dx error",
       [] { return TypedFormat("DX Error: %s (0x%x), File %s, Line %d", "E_FAIL", 0x80004005L,
                               "render.cpp", 12); },
       "DX Error: E_FAIL (0x80004005), File render.cpp, Line 12"},
      {"semaphore text", [] { return TypedFormat("Acquire error # %d: %s", 5UL, TString("busy")); },
       "Acquire error # 5: busy"},
      {"five texts", [] { return TypedFormat("%s%s%s%s%s", "a", "b", "c", "d", "e"); }, "abcde"},
      {"string and ints",
       [] { return TypedFormat("%s:%d:%d:%s:%d", TString("x"), 1, 2, TString("y"), 3); },
       "x:1:2:y:3"},
      {"mutable text", [&] { return TypedFormat("%s", mutableText); }, "mutable"},
      // Pointers.
      {"null pointer", [=] { return TypedFormat("%s", nullWidget); }, "[null]"},
      {"pointer as text", [] { return TypedFormat("%s", &widget); }, Hex(&widget, "[%lx]")},
      {"pointer as void", [] { return TypedFormat("%s", static_cast<void*>(&widget)); },
       Hex(&widget, "[%lx]")},
      {"pointer as char", [] { return TypedFormat("%c", &widget); }, "#"},
      {"pointer low word", [] { return TypedFormat("0x%08x", &widget); },
       Hex(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&widget) & 0xFFFFFFFFu), "0x%08lx")},
      {"pointer full", [] { return TypedFormat("%lx", &widget); }, Hex(&widget, "%lx")},
  };
  // Every row runs even after an earlier one fails, and the label names the failing row.
  for (const TFormatCase& c : cases) EXPECT_STREQ(c.format().CStr(), c.expected.c_str()) << c.what;
}

// The expected text comes from the C library's %p at run time, since the printed form of an
// address varies by platform.
TEST(TypedFormatTest, PointerDirectivePrintsLikePrintf) {
  int value = 0;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&value));
  EXPECT_STREQ(TypedFormat("%p", &value).CStr(), expected);
}

TEST(TypedFormatTest, WalkerStates) {
  const TString format("ab%%c\xC3\xA9%-5.2Lf|%3%|%q");
  TFormatState state;
  // Positions count the escaped pair before the directive as one position: a, b, %, %, c, that
  // pair, then % at 6, so the f sits at 12 and scanning resumes at 13. Literal text goes to output
  // with %% collapsed to one percent sign.
  ASSERT_TRUE(state.NextSpec(format));
  EXPECT_EQ(state.scanPosition, 13);  // just after the "f"
  EXPECT_EQ(state.conversionPosition, 12);
  EXPECT_STREQ(state.directive.CStr(), "%-5.2Lf");
  EXPECT_EQ(state.kind, kFormatLongDouble);
  // The first sequential directive takes argument 1.
  EXPECT_EQ(state.argumentNumber, 1);
  EXPECT_STREQ(state.output.CStr(), "ab%c\xC3\xA9");

  // The "|" goes to output, then %3% is recorded as argument 3 with the directive "%s"; the
  // sequential counter stays at 2 because numbered references do not advance it.
  ASSERT_TRUE(state.NextSpec(format));
  EXPECT_EQ(state.argumentNumber, 3);
  EXPECT_EQ(state.nextArgumentNumber, 2);
  EXPECT_STREQ(state.directive.CStr(), "%s");
  EXPECT_EQ(state.kind, kFormatText);
  // FormatArgument returns the argument's text for the current directive without adding it to
  // output, as the final output below shows.
  EXPECT_STREQ(FormatArgument(state, 7).CStr(), "7");

  EXPECT_FALSE(state.NextSpec(format));  // "%q" has no conversion letter after it
  // Once the text is exhausted, further calls keep returning false and append nothing more.
  EXPECT_FALSE(state.NextSpec(format));
  // The remaining "|%q" was copied literally; neither argument text appears in output.
  EXPECT_STREQ(state.output.CStr(), "ab%c\xC3\xA9||%q");

  // ParseSpec searches for a directive from the given position and leaves output alone; finding
  // none leaves conversionPosition at -1.
  TFormatState parser;
  EXPECT_FALSE(parser.ParseSpec("no directive %% here", 0));
  EXPECT_EQ(parser.conversionPosition, -1);
  // Starting at position 1 skips the %d at 0; the %x is found and scanPosition reads 7, where it
  // begins.
  ASSERT_TRUE(parser.ParseSpec("%d and %x", 1));
  EXPECT_EQ(parser.scanPosition, 7);
  EXPECT_STREQ(parser.directive.CStr(), "%x");
  // The x conversion belongs to the integer kind.
  EXPECT_EQ(parser.kind, kFormatInt);
}

TEST(TypedFormatTest, AssignAndLongResults) {
  TString s("%s+%s");
  // The string is both format and target, so the format has to be read before the result replaces
  // it.
  s.AssignTypedFormat(s, "a", "b");
  EXPECT_STREQ(s.CStr(), "a+b");

  // A 5000-byte text checks that long arguments come through whole.
  const std::string big(5000, 'z');
  const TString result = TypedFormat("<%s|%d>", TString(big.c_str()), 9);
  EXPECT_EQ(std::string(result.CStr()), "<" + big + "|9>");
  // 5004 is the 5000 letters plus "<", "|", "9" and ">".
  EXPECT_EQ(result.Length(), 5004);
  // Width 6000 pads the 1 to 6000 characters; the two brackets make 6002 bytes.
  EXPECT_EQ(TypedFormat("[%6000d]", 1).ByteLength(), 6002);

  // An escaped text passes through unchanged.
  const TString fixed("50% of %d");
  // EscapePercent doubles each percent sign, which the formatter collapses back, so the %d inside
  // stays literal and the argument 0 goes unused.
  EXPECT_STREQ(TypedFormat(EscapePercent(fixed), 0).CStr(), "50% of %d");
}

}  // namespace
}  // namespace TL50
