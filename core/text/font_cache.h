// The vector fonts of the text layout, made once per name and kept for the
// life of the process (or until ReleaseAll at shut-down).
//
// "__DEFAULT" is the font built into the program. Any other name is read
// through the file layer; a font that cannot be opened, or that has no
// height (no glyph above or below the baseline, as in a broken file), is
// replaced by "fonts/default.mvec", and that by the built-in font. Fonts
// standing in for another name are shared, not read again.
//
// Threads: main thread only.
#pragma once

#include <map>
#include <memory>

#include "core/base/tstring.h"
#include "core/text/vector_font.h"

namespace TL50 {

class TFontCache {
 public:
  static constexpr const char* kBuiltInName = "__DEFAULT";
  static constexpr const char* kDefaultFile = "fonts/default.mvec";

  // The process's cache, made on first use.
  static TFontCache& GetInstance();
  // Deletes every font of the process's cache (shut-down).
  static void ReleaseAll();

  // The font for the name; null only when not even the built-in font could
  // be made ("Font not found: %s" logged once).
  TVectorFont* GetFont(const TString& name);

 private:
  std::shared_ptr<TVectorFont> Lookup(const TString& name);

  std::map<TString, std::shared_ptr<TVectorFont>> mFonts;
};

// True when the font has a height to lay text out in.
bool HasTextExtent(const TVectorFont& font);

}  // namespace TL50
