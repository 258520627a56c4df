/*
 * Keeps one shared vector font per requested name for the process. Lookup builds the embedded font
 * for the built-in name, or reads a file and falls back to the default file and then to the
 * built-in font. Each result, null included, is stored under the name asked for, so a name is
 * resolved and logged only once.
 */
#include "core/text/font_cache.h"

#include <cmath>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/text/builtin_font.h"

namespace TL50 {

namespace {

std::unique_ptr<TFontCache> gFontCache;

std::shared_ptr<TVectorFont> MakeBuiltInFont() {
  size_t size = 0;
  const uint8_t* image = GetBuiltInFontImage(&size);
  auto copy = std::make_unique<uint8_t[]>(size);
  std::memcpy(copy.get(), image, size);
  return std::make_shared<TVectorFont>(std::move(copy), size, TFontCache::kBuiltInName);
}

// The font file read whole; null when it cannot be opened.
std::shared_ptr<TVectorFont> ReadFont(const TString& name) {
  TFile* file = FileOpen(name, 0);
  if (file == nullptr) return nullptr;
  const uint32_t size = file->GetSize();
  // An empty file still gets a one-byte buffer, but the font is made with size 0.
  auto image = std::make_unique<uint8_t[]>(size > 0 ? size : 1);
  const uint32_t read = size > 0 ? FileRead(file, image.get(), size) : 0;
  FileClose(file);
  return std::make_shared<TVectorFont>(std::move(image), read, name);
}

}  // namespace

bool HasTextExtent(const TVectorFont& font) {
  // NaN or infinite extents, and a zero or negative sum of top and bottom, count as no height.
  const float extent = font.GetTop() + font.GetBottom();
  return std::isfinite(extent) && extent > 0.0f;
}

TFontCache& TFontCache::GetInstance() {
  if (gFontCache == nullptr) gFontCache = std::make_unique<TFontCache>();
  return *gFontCache;
}

void TFontCache::ReleaseAll() { gFontCache.reset(); }

TVectorFont* TFontCache::GetFont(const TString& name) { return Lookup(name).get(); }

std::shared_ptr<TVectorFont> TFontCache::Lookup(const TString& name) {
  const auto found = mFonts.find(name);
  if (found != mFonts.end()) return found->second;

  std::shared_ptr<TVectorFont> font;
  const bool builtIn = name == kBuiltInName;
  if (builtIn) {
    font = MakeBuiltInFont();
  } else {
    font = ReadFont(name);
    if (font != nullptr && !HasTextExtent(*font)) {
      WriteLogLine(TString::Format("TFontCache: font %s has no height; drawing with %s instead",
                                   name.CStr(), kDefaultFile));
      font = nullptr;
    }
    // The recursion caches each fallback under its own name as well: a missing font whose default
    // file is also missing leaves three entries sharing one built-in font.
    if (font == nullptr && name != kDefaultFile) font = Lookup(kDefaultFile);
    if (font == nullptr) font = Lookup(kBuiltInName);
  }
  if (font != nullptr && builtIn && !HasTextExtent(*font)) font = nullptr;
  if (font == nullptr) WriteLogLine(TString::Format("Font not found: %s", name.CStr()));
  mFonts[name] = font;
  return font;
}

}  // namespace TL50
