// Bytes as a credits file: read through the engine's file functions from
// memory (pieces, line ends, bars, brackets), and each of the three column
// texts laid out in the built-in font and drawn into pixels in memory at a
// scrolled line, as the credits screen does. Seeds: small credits files.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <vector>

#include "core/file/asset_map.h"
#include "core/file/file_api.h"
#include "core/text/mini_vec_draw.h"
#include "core/text/text_graphic.h"
#include "game/screens/credits_file.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 120;
constexpr int32_t kFontSize = 16;
// Longer files only lay out more of the same.
constexpr size_t kMaxFile = 3072;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  TL50::THvMiniVecDraw::GetUncalibratedInstance();
  const std::vector<uint8_t> bytes(data, data + std::min(size, kMaxFile));
  const TL50::TString name("credits_fuzz.txt");
  TL50::RegisterMemoryFile(name, bytes.data(), uint32_t(bytes.size()));

  TL50::TCreditsFile credits(TL50::TCreditsFile::ColourText(1.0f, 0.8f, 0.2f, 1.0f));
  TL50::TFile* file = TL50::FileOpen(name, TL50::kFileModeRead);
  credits.ReadFile(file);
  TL50::FileClose(file);
  credits.AddEmptyLines(kHeight / kFontSize);

  const TL50::TGlyphPixels target{pixels.data(), kWidth, kHeight, kWidth * 4};
  const TL50::TString columns[] = {credits.GetLeft(), credits.GetRight(), credits.GetHeader()};
  for (const TL50::TString& text : columns) {
    auto graphic = TL50::TTextGraphic::Create(text.Concat(text), kWidth / 2, kHeight, TL50::kHAlignCenter, "",
                                              kFontSize, TL50::TColor(1.0f, 1.0f, 1.0f, 1.0f));
    TL50::TRect bounds;
    graphic->GetBounds(&bounds, 1.0f);
    graphic->SetFirstShownLine(float(bounds.bottom / 2) / kFontSize);
    graphic->DrawIntoPixels(0.0f, -float(kFontSize), kHeight + 2 * kFontSize, 1.0f, 1.0f, target);
  }
  TL50::RegisterMemoryFile(name, nullptr, 0);
  return 0;
}
