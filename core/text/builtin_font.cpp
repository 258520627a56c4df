/*
 * Hands out the linked-in font image and its byte count, converted to size_t.
 */
#include "core/text/builtin_font.h"

extern const unsigned char gTrellisBuiltInFont[];
extern const unsigned long gTrellisBuiltInFontSize;

namespace TL50 {

const uint8_t* GetBuiltInFontImage(size_t* size) {
  *size = size_t(gTrellisBuiltInFontSize);
  return gTrellisBuiltInFont;
}

}  // namespace TL50
