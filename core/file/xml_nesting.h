// How deep the XML parser would nest elements reading a text, found before
// it reads: the parser recurses once per level, so a text that nests too
// deeply would run it out of stack.
//
// The walk takes the parser's own steps, without recursion: the parser
// tells what each node is and where every comment, declaration, text,
// character-data section, unknown tag and attribute ends; only the frame of
// an element (its start tag, its children, its end tag) is walked here, as
// the parser walks it. So a construct can no more end elsewhere than in the
// parser. Where the parser would stop at a fault, the walk may go on and
// count further, never less.
//
// Any thread (reads the parser's white-space setting).
#pragma once

#include <cstdint>

namespace TL50 {

// The most elements open at once while the parser reads the text (UTF-8, up
// to its NUL): 0 with no element, 1 for a lone root, and so on; an element
// closed in its own tag counts as a level too. Stops counting at limit + 1.
int32_t XmlNestingDepth(const char* text, int32_t limit);

}  // namespace TL50
