// JPEG-2000 files (".jp2" boxes or a bare ".j2k" codestream, told apart by
// the file's signature) into the engine's pixel buffers (image_buffer.h),
// through the engine's file API.
//
// Components map to channels as follows. Grey images (one or two
// components, or a grey colour space): component 0 gives blue, green and
// red, component 1 the alpha. Colour images: components 0, 1 and 2 give
// red, green and blue; the component marked as alpha by the file's channel
// definitions, else component 3, gives the alpha. A missing colour
// component reads 0, a missing alpha 255. Samples of other precisions are
// scaled to 8 bits.
//
// Images of more than four components are refused, and so are layouts
// that would keep the decoder busy for seconds whatever the file holds
// (jpeg2000_layout.h): these are checked from the codestream's own bytes
// before the decoder reads its header. Failures answer false without a log
// line, except a refused size (image_buffer.h) or layout. Each call keeps
// its codec state to itself, so any thread may read.
#pragma once

#include <cstdint>

#include <openjpeg.h>

#include "core/base/tstring.h"
#include "core/file/tfile.h"

namespace TL50 {

// Give the pixels back with FreeImagePixels.
bool LoadJpeg2000(const TString& fileName, uint32_t** pixels, int32_t* width, int32_t* height,
                  bool* hasAlpha);

// An OpenJPEG input stream over an open engine file, which the stream owns
// and closes when it is destroyed (opj_stream_destroy).
opj_stream_t* CreateJpeg2000FileStream(TFile* file);

}  // namespace TL50
