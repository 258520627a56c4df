// Texture names and the loading of an image file into texture data.
#include "core/texture/texture_file.h"

#include <algorithm>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/image/image_buffer.h"
#include "core/image/jpeg2000_image.h"
#include "core/image/jpeg_image.h"
#include "core/image/png_image.h"
#include "core/settings/global_settings.h"
#include "core/texture/texture_data.h"

namespace TL50 {

namespace {

// The search order; ".pvr" stays first although it always refuses.
const char* const kTextureExtensions[] = {".pvr", ".jpg", ".png", ".jp2"};

bool Contains(const TString& text, const char* part) { return text.Find(part) >= 0; }

// The option text after "mask=", up to the next "," or "?" or the end.
TString MaskOption(const TString& options) {
  // Example: options "?alpha,mask=hand,mipmap" find "mask=", and the 5 skips its length, leaving
  // "hand,mipmap". The comma at 4 cuts that to "hand".
  const int32_t start = options.Find("mask=");
  if (start < 0) return TString();
  TString rest = options.Substring(start + 5);
  const int32_t end = rest.FindFirstOf(",?");
  return end < 0 ? rest : rest.Substring(0, end);
}

// A decoded image; the pixels go back to their reader unless taken.
struct TDecodedImage {
  TString file;
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  bool hasAlpha = false;

  // Pixels still held here go back with the file name they were read from; Take hands them over so
  // this destructor frees nothing.
  ~TDecodedImage() { FreeImagePixels(pixels, file); }
  uint32_t* Take() {
    uint32_t* taken = pixels;
    pixels = nullptr;
    return taken;
  }
};

// Every colour pixel's alpha byte becomes the mask pixel's red byte, over
// the rectangle both images cover.
void MergeMask(TDecodedImage& color, const TDecodedImage& mask) {
  // Each row steps by its own image's width, so sizes that differ still index correctly over the
  // shared rectangle. Example: colour 0x11223344 with mask 0x00AB0000 gives 0xAB223344.
  const int32_t width = std::min(color.width, mask.width);
  const int32_t height = std::min(color.height, mask.height);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* out = color.pixels + size_t(y) * color.width;
    const uint32_t* in = mask.pixels + size_t(y) * mask.width;
    for (int32_t x = 0; x < width; ++x) out[x] = (out[x] & 0x00FFFFFFu) | ((in[x] & 0x00FF0000u) << 8);
  }
}

// Returns false so callers can end with return DecodeFailed(file).
bool DecodeFailed(const TString& file) {
  WriteLogLine(TString::Format("TTextureData::LoadTextureFile: could not decode %s", file.CStr()));
  return false;
}

}  // namespace

TString FindTextureFile(const TString& name) {
  const int32_t mark = name.FindChar('?');
  const TString base = mark < 0 ? name : name.Substring(0, mark);
  const TString options = mark < 0 ? TString("") : name.Substring(mark);
  if (FileExists(base)) {
    // The search starts 4 characters before the end, so an extension counts only as the tail. For
    // "a.png" (length 5) it starts at 1.
    const int32_t tailStart = std::max<int32_t>(0, base.Length() - 4);
    for (const char* extension : kTextureExtensions) {
      if (base.Find(extension, 0, tailStart) >= 0) return name;
    }
    // An existing file of another kind, such as "x.txt", gives empty without trying appended
    // extensions.
    return TString("");
  }
  // Example: "hero" with options "?alpha" tries "hero.pvr", then "hero.jpg", and so on. If
  // "hero.jpg" exists, the result is "hero.jpg?alpha".
  for (const char* extension : kTextureExtensions) {
    TString candidate = base.Concat(extension);
    if (FileExists(candidate)) return candidate.Concat(options);
  }
  return TString("");
}

bool TTextureData::LoadTextureFile(const TString& textureName, const TString& givenMaskName) {
  bool hasMask = givenMaskName.IsNotEmpty();
  bool noAlpha = false;
  TString maskSource = givenMaskName;
  TString base = textureName;

  const int32_t mark = textureName.FindChar('?');
  if (mark >= 0) {
    const TString options = textureName.Substring(mark);
    base = textureName.Substring(0, mark);
    // Options are matched as substrings anywhere after the '?', so any option text that contains
    // "slow" sets the flag.
    if (Contains(options, "slow") || Contains(options, "simple")) SetFlag(kTextureSlow, true);
    if (Contains(options, "norotate")) SetFlag2(kTextureNoRotate, true);
    // "noalpha" is tested first because it contains "alpha"; otherwise it would switch alpha on.
    if (Contains(options, "noalpha")) {
      SetFlag(kTextureAlpha, false);
      SetFlag(kTextureAlphaFromFile, false);
      noAlpha = true;
    } else if (Contains(options, "alpha")) {
      SetFlag(kTextureAlpha, true);
      SetFlag(kTextureAlphaFromFile, false);
    }
    if (Contains(options, "mipmap")) SetFlag(kTextureMipmap, true);
    // A "mask=" option overrides a given mask name and forces alpha, ignoring "noalpha".
    if (Contains(options, "mask=")) {
      hasMask = true;
      maskSource = MaskOption(options);
      SetFlag(kTextureAlpha, true);
      SetFlag(kTextureAlphaFromFile, false);
    }
  }

  // The base carries no options, so the found file name carries none either.
  const TString colorFile = FindTextureFile(base);
  if (colorFile.IsEmpty()) {
    WriteLogLine(TString::Format("TTextureData::LoadTextureFile: no image file for %s", textureName.CStr()));
    return false;
  }
  TString maskFile;
  if (hasMask) {
    maskFile = FindTextureFile(maskSource);
    if (maskFile.IsEmpty()) {
      WriteLogLine(TString::Format("TTextureData::LoadTextureFile: no mask image %s for %s", maskSource.CStr(),
                                   textureName.CStr()));
      return false;
    }
  }

  TDecodedImage color;
  color.file = colorFile;
  // The name and mask are recorded before LoadPvr, whose shared version logs and returns false.
  if (Contains(colorFile, ".pvr")) {
    name = textureName;
    maskName = maskFile;
    return LoadPvr(colorFile, maskFile);
  } else if (Contains(colorFile, ".png")) {
    if (!LoadPngFile(colorFile, &color.pixels, &color.width, &color.height, &color.hasAlpha)) {
      return DecodeFailed(colorFile);
    }
    // The file decides alpha only while no name option has cleared kTextureAlphaFromFile.
    if (HasFlag(kTextureAlphaFromFile)) SetFlag(kTextureAlpha, color.hasAlpha);
  } else if (Contains(colorFile, ".jpg")) {
    // The reverse search finds the last ".jpg": "tree.jpg" gives "tree.mask.png". It is used only
    // when no mask was asked for, and alpha is on unless "noalpha" was given.
    const TString companion = colorFile.Substring(0, colorFile.Find(".jpg", kFindReverse)).Concat(".mask.png");
    if (!hasMask && FileExists(companion)) {
      maskFile = companion;
      hasMask = true;
      SetFlag(kTextureAlpha, !noAlpha);
    }
    if (!LoadJpeg(colorFile, &color.pixels, &color.width, &color.height)) return DecodeFailed(colorFile);
  } else if (Contains(colorFile, ".jp2")) {
    if (!LoadJpeg2000(colorFile, &color.pixels, &color.width, &color.height, &color.hasAlpha)) {
      return DecodeFailed(colorFile);
    }
    if (HasFlag(kTextureAlphaFromFile)) SetFlag(kTextureAlpha, color.hasAlpha);
    // JPEG 2000 images always keep their decoded pixels for device resets.
    SetFlag(kTextureKeepPixels, true);
  } else {
    return false;
  }

  if (hasMask) {
    TDecodedImage mask;
    mask.file = maskFile;
    bool decoded = true;
    // A mask file that is neither PNG nor JPEG leaves decoded true and pixels null, so no merge
    // happens.
    if (Contains(maskFile, ".png")) {
      decoded = LoadPngFile(maskFile, &mask.pixels, &mask.width, &mask.height, &mask.hasAlpha);
    } else if (Contains(maskFile, ".jpg")) {
      decoded = LoadJpeg(maskFile, &mask.pixels, &mask.width, &mask.height);
    }
    if (!decoded) return DecodeFailed(maskFile);
    if (mask.pixels != nullptr) {
      // A size mismatch is only logged; the merge still covers the overlapping rectangle.
      if (mask.width != color.width || mask.height != color.height) {
        WriteLogLine(TString::Format(
            "ERROR: Attempting to merge two textures that don't have identical dimensions! [%s][%s]",
            textureName.CStr(), givenMaskName.CStr()));
      }
      MergeMask(color, mask);
    }
  }

  // Example: a 4096x1024 image exceeds 2048 on one side. It loads only if "slow" was in its name
  // or "autoslow" is enabled, and then becomes slow.
  if ((color.width > GetMaxTextureSize() || color.height > GetMaxTextureSize()) && !HasFlag(kTextureSlow)) {
    if (!IsEnabled("autoslow")) {
      WriteLogLine(TString::Format(
          "TTextureData::LoadTextureFile: %s is %dx%d, larger than %d on a side; it loads only as a slow "
          "texture (\"slow\" in its name, or the setting \"autoslow\")",
          colorFile.CStr(), color.width, color.height, GetMaxTextureSize()));
      return false;
    }
    SetFlag(kTextureSlow, true);
  }

  name = textureName;
  maskName = maskFile;
  // Even when Create fails, the sizes are recorded and the call returns true; only the upload is
  // skipped.
  const bool created = Create(color.width, color.height, false);
  width = color.width;
  height = color.height;
  if (created) SetPixels(color.width, color.height, color.pixels);
  if (HasFlag(kTextureKeepPixels)) {
    // Pixels kept by an earlier load are freed first; Take keeps the decoded image's destructor
    // from freeing the new ones.
    FreeImagePixels(keptPixels, name);
    keptPixels = color.Take();
  }
  return true;
}

}  // namespace TL50
