// Bytes as marked-up text: the first byte picks the layout flags, the rest
// is laid out in the built-in font at two box widths and drawn into pixels
// in memory, plain and turned. Seeds: texts using every tag.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
// Longer texts only lay out more of the same.
constexpr size_t kMaxText = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  TL50::THvMiniVecDraw::GetUncalibratedInstance();
  if (size == 0) return 0;
  const int32_t flags = data[0] & 31;
  const size_t length = std::min(size - 1, kMaxText);
  std::vector<char> text(data + 1, data + 1 + length);
  text.push_back(0);
  const TL50::TString marked(text.data(), unsigned(std::strlen(text.data())));

  const TL50::TGlyphPixels target{pixels.data(), kWidth, kHeight, kWidth * 4};
  for (int32_t width : {300, 40}) {
    auto graphic = TL50::TTextGraphic::Create(marked, width, kHeight, flags, "", 14,
                                              TL50::TColor(1.0f, 1.0f, 1.0f, 1.0f));
    graphic->SetHoveredLink("x");
    graphic->DrawIntoPixels(10.0f, 10.0f, kHeight, 1.0f, 1.0f, target);
    graphic->SetRotation(30.0f, width / 2, 20);
    graphic->SetFirstShownLine(0.5f);
    graphic->DrawIntoPixels(100.0f, 60.0f, kHeight, 1.5f, 0.5f, target);
    TL50::TRect bounds;
    graphic->GetBounds(&bounds, 1.0f);
    graphic->GetLinkAt(TL50::TPoint(20, 10));
    graphic->GetBottomScrollLine(1.0f);
  }
  return 0;
}
