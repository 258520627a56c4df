/*
 * Reads and writes PNGs with libpng, routing its I/O to the engine's TFile through callbacks. A
 * load checks the signature itself, creates the libpng structs and sets the jump buffer. It then
 * reads the header, applies SetReadTransforms so that any image arrives as 8-bit BGRA, and reads
 * every row into one buffer through a table of row pointers. After setjmp, any libpng error, a
 * short read included, jumps back and ends in FailRead. A save points a row table at the caller's
 * rows.
 */
#include "core/image/png_image.h"

#include <png.h>

#include <cstdlib>
#include <memory>

#include "core/file/file_api.h"
#include "core/image/image_buffer.h"

namespace TL50 {

namespace {

constexpr uint32_t kSignatureBytes = 8;
constexpr double kScreenGamma = 2.2;

// What a read or write has made so far, kept on the heap so that its state
// is well defined when libpng jumps back after an error.
struct TPngJob {
  TFile* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  uint8_t* pixels = nullptr;
  png_bytep* rows = nullptr;
};

// libpng's error handler must not return: it jumps back into the call that
// set the jump buffer, which cleans up.
void OnPngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void ReadFromEngineFile(png_structp png, png_bytep data, png_size_t length) {
  TFile* file = static_cast<TFile*>(png_get_io_ptr(png));
  // A read shorter than asked for is an error, since libpng asks for exact counts; lengths over 32
  // bits cannot be passed to FileRead.
  if (length > UINT32_MAX || FileRead(file, data, uint32_t(length)) != length) {
    png_error(png, "Read Error");
  }
}

void WriteToEngineFile(png_structp png, png_bytep data, png_size_t length) {
  TFile* file = static_cast<TFile*>(png_get_io_ptr(png));
  if (length > UINT32_MAX || FileWrite(file, data, uint32_t(length)) != length) {
    png_error(png, "Write Error");
  }
}

void FlushEngineFile(png_structp /*png*/) {}

void EndRead(TPngJob& job) {
  // Destroys both structs; the pixels are left alone, because a successful load hands them to the
  // caller.
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  std::free(job.rows);
  job.rows = nullptr;
  FileClose(job.file);
  job.file = nullptr;
}

bool FailRead(TPngJob& job, uint8_t** pixels) {
  EndRead(job);
  FreeImagePixels(job.pixels, ".png");
  *pixels = nullptr;
  return false;
}

// The transformations that turn any PNG into 8-bit blue, green, red, alpha.
void SetReadTransforms(png_structp png, png_infop info, int bitDepth, int colorType) {
  // For an 8-bit RGB file with no tRNS or gAMA chunk, only the filler, the BGR swap and interlace
  // handling apply, giving blue, green, red, 255.
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  double fileGamma = 0.0;
  // Without a gAMA chunk, no gamma change is made.
  if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, kScreenGamma, fileGamma);
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  // Lets png_read_image run every interlace pass, so interlaced files fill the same rows.
  png_set_interlace_handling(png);
}

}  // namespace

bool LoadPng(const TString& fileName, uint8_t** pixels, int32_t* width, int32_t* height,
             int32_t* channels, bool* hasAlpha) {
  *pixels = nullptr;
  std::unique_ptr<TPngJob> owner(new TPngJob());
  TPngJob* job = owner.get();
  job->file = FileOpen(fileName, 0);
  if (job->file == nullptr) return false;
  png_byte signature[kSignatureBytes];
  // The signature is checked before any libpng struct exists, so a file that is not a PNG fails
  // without involving libpng.
  if (FileRead(job->file, signature, kSignatureBytes) != kSignatureBytes ||
      png_sig_cmp(signature, 0, kSignatureBytes) != 0) {
    return FailRead(*job, pixels);
  }
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (job->png == nullptr) return FailRead(*job, pixels);
  job->info = png_create_info_struct(job->png);
  if (job->info == nullptr) return FailRead(*job, pixels);
  // Set only once both structs exist; from here, a libpng call that fails comes back to this
  // point.
  if (setjmp(png_jmpbuf(job->png))) return FailRead(*job, pixels);

  png_set_read_fn(job->png, job->file, ReadFromEngineFile);
  // Tells libpng that the 8 signature bytes were already taken from the file.
  png_set_sig_bytes(job->png, kSignatureBytes);
  png_read_info(job->png, job->info);
  png_uint_32 fileWidth = 0;
  png_uint_32 fileHeight = 0;
  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(job->png, job->info, &fileWidth, &fileHeight, &bitDepth, &colorType, nullptr, nullptr,
               nullptr);
  if (!CheckImageSize("LoadPng", fileName, fileWidth, fileHeight)) return FailRead(*job, pixels);
  *hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  SetReadTransforms(job->png, job->info, bitDepth, colorType);
  png_read_update_info(job->png, job->info);
  // A palette expanded with tRNS becomes RGBA, so hasAlpha is read again from the transformed
  // color type.
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    *hasAlpha = (png_get_color_type(job->png, job->info) & PNG_COLOR_MASK_ALPHA) != 0;
  }

  const size_t rowBytes = png_get_rowbytes(job->png, job->info);
  // After the transforms each pixel must be 4 bytes: a 300-pixel-wide image needs rows of 1200
  // bytes.
  if (rowBytes != size_t(fileWidth) * 4) png_error(job->png, "unexpected row size");
  job->pixels = reinterpret_cast<uint8_t*>(AllocateImagePixels(int32_t(fileWidth), int32_t(fileHeight)));
  if (job->pixels == nullptr) png_error(job->png, "Visual PNG: out of memory");
  job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * fileHeight));
  if (job->rows == nullptr) png_error(job->png, "Visual PNG: out of memory");
  // Row y points y × rowBytes into the one buffer, so the rows are contiguous with no padding.
  for (png_uint_32 y = 0; y < fileHeight; ++y) job->rows[y] = job->pixels + y * rowBytes;
  png_read_image(job->png, job->rows);

  *width = int32_t(fileWidth);
  *height = int32_t(fileHeight);
  *channels = png_get_channels(job->png, job->info);
  *pixels = job->pixels;
  EndRead(*job);
  return true;
}

bool LoadPngFile(const TString& fileName, uint32_t** pixels, int32_t* width, int32_t* height,
                 bool* hasAlpha) {
  uint8_t* bytes = nullptr;
  int32_t channels = 0;
  // The bytes are handed over as 32-bit pixels and the channel count is dropped; on failure the
  // pointer is null.
  const bool loaded = LoadPng(fileName, &bytes, width, height, &channels, hasAlpha);
  *pixels = reinterpret_cast<uint32_t*>(bytes);
  return loaded;
}

bool SavePng(const TString& fileName, const void* pixels, int32_t width, int32_t height,
             int32_t pitch) {
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  std::unique_ptr<TPngJob> owner(new TPngJob());
  TPngJob* job = owner.get();
  job->file = FileOpen(fileName, 1);
  if (job->file == nullptr) return false;
  job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (job->png != nullptr) job->info = png_create_info_struct(job->png);
  // When png is null, info stays null and setjmp is never reached; it runs only when both structs
  // exist.
  if (job->info == nullptr || setjmp(png_jmpbuf(job->png))) {
    png_destroy_write_struct(&job->png, &job->info);
    std::free(job->rows);
    FileClose(job->file);
    return false;
  }

  png_set_write_fn(job->png, job->file, WriteToEngineFile, FlushEngineFile);
  png_set_IHDR(job->png, job->info, png_uint_32(width), png_uint_32(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(job->png, job->info);
  // The caller's rows are blue, green, red, alpha; this swaps them into the RGBA order the header
  // declares.
  png_set_bgr(job->png);
  job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(height)));
  if (job->rows == nullptr) png_error(job->png, "Visualpng: Out of memory");
  const uint8_t* first = static_cast<const uint8_t*>(pixels);
  for (int32_t y = 0; y < height; ++y) {
    // pitch is in bytes and may be larger than width × 4; libpng takes width × 4 bytes from each
    // row.
    job->rows[y] = const_cast<png_bytep>(first + ptrdiff_t(y) * pitch);
  }
  png_write_image(job->png, job->rows);
  png_write_end(job->png, nullptr);

  png_destroy_write_struct(&job->png, &job->info);
  std::free(job->rows);
  FileClose(job->file);
  return true;
}

bool SavePngFile(const TString& fileName, float /*quality*/, int32_t width, int32_t height,
                 int32_t pitch, const void* pixels) {
  return SavePng(fileName, pixels, width, height, pitch);
}

}  // namespace TL50
