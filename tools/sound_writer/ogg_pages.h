// Writing Ogg pages to a file, shared by the Vorbis and Speex writers.
#pragma once

#include <ogg/ogg.h>

#include <cstdio>

namespace sound_writer {

inline void WritePage(FILE* file, const ogg_page& page) {
  fwrite(page.header, 1, size_t(page.header_len), file);
  fwrite(page.body, 1, size_t(page.body_len), file);
}

}  // namespace sound_writer
