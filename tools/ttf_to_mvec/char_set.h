// The characters our fonts carry.
#pragma once

#include <cstdint>
#include <vector>

namespace ttf_to_mvec {

// Printable ASCII (U+0020-U+007E), Latin-1 from U+00A0 to U+00FF (the soft
// hyphen U+00AD included), and the typographic punctuation the game's texts
// use: en and em dashes, curly single and double quotes (with the low
// forms), the bullet, the ellipsis and the euro sign. Ascending.
std::vector<uint32_t> FontCharacters();

}  // namespace ttf_to_mvec
