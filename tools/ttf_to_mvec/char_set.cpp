/*
 * Builds the code list in ascending order: printable ASCII, U+00A0 to U+00FF, then eleven
 * punctuation codes listed in ascending order, 202 codes in all.
 */
#include "tools/ttf_to_mvec/char_set.h"

namespace ttf_to_mvec {

std::vector<uint32_t> FontCharacters() {
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (uint32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu,
                     0x2022u, 0x2026u, 0x20ACu}) {
    codes.push_back(c);
  }
  return codes;
}

}  // namespace ttf_to_mvec
