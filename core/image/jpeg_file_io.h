// libjpeg's data source and destination over an open engine file.
#pragma once

#include <cstdio>

#include <jpeglib.h>

#include "core/file/tfile.h"

namespace TL50 {

// Reads the file in blocks of 4096 bytes. An empty file is libjpeg's
// "input file empty" error; a file that ends early gives its premature-end
// warning and an end-of-image marker, so what was read still decodes.
void SetJpegFileSource(j_decompress_ptr decompressor, TFile* file);

// Writes in blocks of 4096 bytes and the rest at the end.
void SetJpegFileDestination(j_compress_ptr compressor, TFile* file);

}  // namespace TL50
