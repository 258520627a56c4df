// Loading photographic 1024 x 768 PNG and JPEG files through the engine
// against decoding the same files with libpng and libjpeg-turbo straight
// into a buffer. Goal: the engine costs at most 1.15x the direct decode.
//
// "Engine" is a surface texture's load (texture name, file search, decoding
// through the engine's file API, the device texture on the recording
// device and the upload into it); "EngineDecode" is only the engine's
// readers.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/image/image_buffer.h"
#include "core/image/jpeg_image.h"
#include "core/image/png_image.h"
#include "core/texture/surface_texture.h"
#include "platform/device/recording/recording_device.h"
#include "platform/texture/dx_texture_data.h"
#include "platform/texture/texture_formats.h"

namespace {

using namespace TL50;

// Each iteration handles photo0 to photo3, so a reported time covers four files.
constexpr int kFiles = 4;

std::string BenchFile(int index, const char* extension) {
  return std::string(TRELLIS_BENCH_IMAGE_DIR) + "/photo" + std::to_string(index) + extension;
}

void DirectPng(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a failure by jumping back here, so this must be set before the first read call;
  // the benchmark then stops the process rather than timing a half-read file.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_read_info(png, info);
  // These transforms turn every PNG kind into 8-bit samples, four bytes per pixel in blue, green,
  // red order with an opaque 0xFF filler after when the file has no alpha, so width*height*4 bytes
  // suffice.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  // Brings info up to date with the transforms before the sizes and rows are used.
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height * 4));
  std::vector<png_bytep> rows(height);
  // Row pointers into one block: a 1024-pixel row is 4096 bytes, so row y starts at y*4096.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + size_t(y) * width * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  benchmark::DoNotOptimize(pixels[0]);
  std::free(pixels);
}

void DirectJpeg(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  jpeg_decompress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&codec);
  jpeg_stdio_src(&codec, file);
  jpeg_read_header(&codec, TRUE);
  // BGRA output, a libjpeg-turbo extension, gives the same four-byte layout as the PNG path; it
  // has to be chosen between reading the header and starting decompression.
  codec.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&codec);
  uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(codec.output_width) * codec.output_height * 4));
  // output_width is final only after jpeg_start_decompress; each call reads one scanline and
  // advances output_scanline, which also places the next row.
  while (codec.output_scanline < codec.output_height) {
    JSAMPROW row = pixels + size_t(codec.output_scanline) * codec.output_width * 4;
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  std::fclose(file);
  benchmark::DoNotOptimize(pixels[0]);
  std::free(pixels);
}

void EngineDecode(const std::string& path, bool png) {
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  bool alpha = false;
  const TString name = TString("::").Concat(path.c_str());
  // LoadJpeg takes no alpha flag, so only the PNG reader reports one; either failure aborts, so a
  // missing file cannot pass as a fast run.
  const bool loaded = png ? LoadPngFile(name, &pixels, &width, &height, &alpha) : LoadJpeg(name, &pixels, &width, &height);
  if (!loaded) std::abort();
  benchmark::DoNotOptimize(pixels[0]);
  // The pixels go back through FreeImagePixels with the same name instead of being freed here.
  FreeImagePixels(pixels, name);
}

// A texture of the file's name loaded on this thread, onto a recording
// device.
void EngineLoad(const std::string& path) {
  // The recording device is built and installed only on the first call and kept for the process;
  // the first timed iteration pays for that setup, and later loads do not.
  static TRecordingDevice* device = [] {
    auto* made = new TRecordingDevice();
    SetGraphicsDevice(made);
    SelectTextureFormats(*made, 0, 1, TDeviceFormat::kX8R8G8B8);
    InstallDeviceTextures();
    return made;
  }();
  benchmark::DoNotOptimize(device);
  TSurfaceTexture texture;
  // Load uses the name and the alpha flag set here, so both must be in place before it is called.
  texture.GetData()->name = TString("::").Concat(path.c_str());
  texture.GetData()->SetFlag(kTextureAlphaFromFile, true);
  if (!texture.Load()) std::abort();
}

void BM_DirectPng(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) DirectPng(BenchFile(i, ".png"));
  }
}
void BM_EngineDecodePng(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) EngineDecode(BenchFile(i, ".png"), true);
  }
}
// Compared with BM_EngineDecodePng, the difference shows what the texture load adds beyond the
// readers.
void BM_EnginePng(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) EngineLoad(BenchFile(i, ".png"));
  }
}
void BM_DirectJpeg(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) DirectJpeg(BenchFile(i, ".jpg"));
  }
}
void BM_EngineDecodeJpeg(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) EngineDecode(BenchFile(i, ".jpg"), false);
  }
}
void BM_EngineJpeg(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) EngineLoad(BenchFile(i, ".jpg"));
  }
}

BENCHMARK(BM_DirectPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
