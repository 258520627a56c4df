/*
 * Decodes a JPEG into a buffer from AllocateImagePixels and encodes 4-byte pixels as a JPEG,
 * through the engine file API and jpeg_file_io. Each call puts its error manager and codec
 * together in one heap job owned by a unique_ptr. It installs the error manager and then calls
 * setjmp. Any fatal libjpeg error is logged and jumps back to that point, where the codec is
 * destroyed, the file closed and false returned.
 */
#include "core/image/jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/image/image_buffer.h"
#include "core/image/jpeg_file_io.h"

namespace TL50 {

namespace {

// libjpeg's standard error manager whose fatal errors and messages go to
// the log, and whose fatal errors jump back into the call that set the
// jump buffer.
struct TJpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void WriteJpegMessage(j_common_ptr codec) {
  char text[JMSG_LENGTH_MAX];
  (*codec->err->format_message)(codec, text);
  WriteLogLine(TString::Format("%s", text));
}

[[noreturn]] void ExitOnJpegError(j_common_ptr codec) {
  WriteJpegMessage(codec);
  // The error manager is the first member of TJpegErrors, so codec->err also points at the whole
  // struct and its jump buffer.
  std::longjmp(reinterpret_cast<TJpegErrors*>(codec->err)->jump, 1);
}

// Called before jpeg_create_*, so errors raised while the codec is being created already reach
// ExitOnJpegError.
void InstallErrors(TJpegErrors& errors, jpeg_common_struct* codec) {
  codec->err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ExitOnJpegError;
  errors.pub.output_message = WriteJpegMessage;
}

// The state of one decode, on the heap so that it is well defined after
// libjpeg jumps back.
struct TJpegRead {
  TJpegErrors errors;
  jpeg_decompress_struct codec;
  TFile* file = nullptr;
  uint32_t* pixels = nullptr;
};

struct TJpegWrite {
  TJpegErrors errors;
  jpeg_compress_struct codec;
  TFile* file = nullptr;
};

}  // namespace

bool LoadJpeg(const TString& fileName, uint32_t** pixels, int32_t* width, int32_t* height) {
  *pixels = nullptr;
  TFile* file = FileOpen(fileName, 0);
  if (file == nullptr) return false;
  std::unique_ptr<TJpegRead> owner(new TJpegRead());
  TJpegRead* job = owner.get();
  job->file = file;
  InstallErrors(job->errors, reinterpret_cast<jpeg_common_struct*>(&job->codec));
  if (setjmp(job->errors.jump)) {
    jpeg_destroy_decompress(&job->codec);
    FileClose(job->file);
    FreeImagePixels(job->pixels, fileName);
    return false;
  }
  jpeg_create_decompress(&job->codec);
  job->codec.mem->max_memory_to_use = kJpegMemoryLimit;
  SetJpegFileSource(&job->codec, job->file);
  jpeg_read_header(&job->codec, TRUE);
  // Set after jpeg_read_header, which chooses a default output color space that this overrides;
  // four bytes per pixel fit the uint32_t buffer.
  job->codec.out_color_space = JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(&job->codec);
  const JDIMENSION columns = job->codec.output_width;
  const JDIMENSION rows = job->codec.output_height;
  // A refused size returns without a jump, so the codec is destroyed here by hand; no pixels exist
  // yet.
  if (!CheckImageSize("LoadJpeg", fileName, columns, rows)) {
    jpeg_destroy_decompress(&job->codec);
    FileClose(job->file);
    return false;
  }
  job->pixels = AllocateImagePixels(int32_t(columns), int32_t(rows));
  if (job->pixels == nullptr) ERREXIT(&job->codec, JERR_OUT_OF_MEMORY);
  jpeg_start_decompress(&job->codec);
  while (job->codec.output_scanline < rows) {
    // Each row starts scanline × columns pixels in: with 640 columns, scanline 2 starts at pixel
    // 1280.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(job->pixels + size_t(job->codec.output_scanline) * columns);
    jpeg_read_scanlines(&job->codec, &row, 1);
  }
  jpeg_finish_decompress(&job->codec);
  jpeg_destroy_decompress(&job->codec);
  FileClose(job->file);
  *width = int32_t(columns);
  *height = int32_t(rows);
  *pixels = job->pixels;
  return true;
}

bool SaveJpeg(const TString& fileName, float quality, int32_t width, int32_t height, int32_t pitch,
              const void* pixels) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  TFile* file = FileOpen(fileName, 1);
  if (file == nullptr) return false;
  std::unique_ptr<TJpegWrite> owner(new TJpegWrite());
  TJpegWrite* job = owner.get();
  job->file = file;
  InstallErrors(job->errors, reinterpret_cast<jpeg_common_struct*>(&job->codec));
  if (setjmp(job->errors.jump)) {
    jpeg_destroy_compress(&job->codec);
    FileClose(job->file);
    return false;
  }
  jpeg_create_compress(&job->codec);
  job->codec.image_width = JDIMENSION(width);
  job->codec.image_height = JDIMENSION(height);
  job->codec.input_components = 4;
  // Set before jpeg_set_defaults, which reads in_color_space to choose the JPEG color space and
  // component settings.
  job->codec.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&job->codec);
  // A quality of 0.75 gives libjpeg quality 75; TRUE limits the tables to baseline values.
  jpeg_set_quality(&job->codec, int(quality * 100.0), TRUE);
  SetJpegFileDestination(&job->codec, job->file);
  jpeg_start_compress(&job->codec, TRUE);
  const uint8_t* first = static_cast<const uint8_t*>(pixels);
  while (job->codec.next_scanline < job->codec.image_height) {
    // pitch is in bytes, so row y starts y × pitch bytes in: with a pitch of 512, row 3 starts at
    // byte 1536. const is cast away because libjpeg's row type is not const.
    JSAMPROW row = const_cast<JSAMPROW>(first + ptrdiff_t(job->codec.next_scanline) * pitch);
    jpeg_write_scanlines(&job->codec, &row, 1);
  }
  jpeg_finish_compress(&job->codec);
  jpeg_destroy_compress(&job->codec);
  FileClose(job->file);
  return true;
}

}  // namespace TL50
