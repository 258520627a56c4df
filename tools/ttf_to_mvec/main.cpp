// ttf_to_mvec FONT.ttf OUT.mvec: converts the characters our texts use from
// a TrueType font into a vector font file. Glyphs whose contours overlap
// are reported with the fill layers they were split into; a glyph the
// format cannot hold fails the conversion.
#include <cstdio>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/ttf_to_mvec/char_set.h"
#include "tools/ttf_to_mvec/glyph_outline.h"
#include "tools/ttf_to_mvec/mvec_writer.h"

namespace {

// True only when every byte was written and the close succeeded; fclose runs even after a short
// write, so the handle is released.
bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

// Returns 0 on success and 1 on any failure; once the face is open, every path reaches
// FT_Done_Face.
int Convert(FT_Library library, const char* fontPath, const char* outPath) {
  FT_Face face = nullptr;
  const FT_Error status = FT_New_Face(library, fontPath, 0, &face);
  if (status != 0) {
    fprintf(stderr, "ttf_to_mvec: %s cannot be opened as a font (FreeType error %d)\n", fontPath,
            status);
    return 1;
  }
  int result = 0;
  // A face without outlines, or with units_per_EM of 0 (which StoredValue would divide by), sets
  // result. The loop's first check then breaks out, so the face is still closed.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    fprintf(stderr, "ttf_to_mvec: %s is not an outline font\n", fontPath);
    result = 1;
  }
  std::vector<ttf_to_mvec::TGlyph> glyphs;
  for (uint32_t code : ttf_to_mvec::FontCharacters()) {
    if (result != 0) break;
    ttf_to_mvec::TGlyph glyph;
    std::string error;
    if (!ttf_to_mvec::LoadGlyph(library, face, code, &glyph, &error)) {
      // A failure is forgiven only when the face maps the code to glyph index 0. Any other load
      // failure stops the whole conversion.
      if (FT_Get_Char_Index(face, code) == 0) {
        printf("%s: U+%04X skipped: no glyph in the font\n", fontPath, code);
        continue;
      }
      fprintf(stderr, "ttf_to_mvec: %s: U+%04X: %s\n", fontPath, code, error.c_str());
      result = 1;
      break;
    }
    if (!glyph.layerReport.empty()) {
      printf("%s: U+%04X: %s\n", fontPath, code, glyph.layerReport.c_str());
    }
    glyphs.push_back(std::move(glyph));
  }
  std::vector<uint8_t> image;
  if (result == 0) {
    std::string error;
    // Reached only when every glyph loaded; skipped characters are simply absent from the glyph
    // list.
    if (!ttf_to_mvec::BuildFontImage(glyphs, long(face->units_per_EM), &image, &error)) {
      fprintf(stderr, "ttf_to_mvec: %s: %s\n", fontPath, error.c_str());
      result = 1;
    } else if (!WriteFile(outPath, image)) {
      fprintf(stderr, "ttf_to_mvec: cannot write %s\n", outPath);
      result = 1;
    }
  }
  FT_Done_Face(face);
  return result;
}

}  // namespace

// Exit code 2 for a wrong argument count, 1 when FreeType cannot start, otherwise Convert's
// result.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FONT.ttf OUT.mvec\n", argv[0]);
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    fprintf(stderr, "ttf_to_mvec: FreeType cannot start\n");
    return 1;
  }
  const int result = Convert(library, argv[1], argv[2]);
  // Released only after Convert has closed its face.
  FT_Done_FreeType(library);
  return result;
}
