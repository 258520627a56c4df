/*
 * Connects libjpeg to the engine's TFile: a source manager refills a 4096-byte buffer with
 * FileRead, and a destination manager drains one with FileWrite. Each manager struct begins with
 * libjpeg's public manager, so the pointer libjpeg keeps in src or dest can be cast back to the
 * whole struct inside every callback. The Set functions need a created codec, since they allocate
 * from its memory manager. They allocate the struct and buffer in the permanent pool on the first
 * call only; later calls on the same codec reuse them and just swap the file.
 */
#include "core/image/jpeg_file_io.h"

#include <jerror.h>

#include "core/file/file_api.h"

namespace TL50 {

namespace {

constexpr uint32_t kBlockBytes = 4096;

struct TJpegFileSource {
  jpeg_source_mgr pub;
  TFile* file;
  JOCTET* buffer;
  // True until the first refill, so an empty first read is the fatal empty-input error rather than
  // a cut-short file.
  bool atStart;
};

struct TJpegFileDestination {
  jpeg_destination_mgr pub;
  TFile* file;
  JOCTET* buffer;
};

void InitSource(j_decompress_ptr decompressor) {
  reinterpret_cast<TJpegFileSource*>(decompressor->src)->atStart = true;
}

boolean FillInputBuffer(j_decompress_ptr decompressor) {
  TJpegFileSource* source = reinterpret_cast<TJpegFileSource*>(decompressor->src);
  uint32_t count = FileRead(source->file, source->buffer, kBlockBytes);
  if (count == 0) {
    if (source->atStart) ERREXIT(decompressor, JERR_INPUT_EMPTY);
    WARNMS(decompressor, JWRN_JPEG_EOF);
    // Past the end of data that already gave some bytes, a made-up end-of-image marker (0xFF, then
    // EOI) is fed so that libjpeg stops and keeps what it decoded.
    source->buffer[0] = JOCTET(0xFF);
    source->buffer[1] = JOCTET(JPEG_EOI);
    count = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = count;
  source->atStart = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr decompressor, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = decompressor->src;
  // Whole buffers are dropped while the skip is longer than what remains. With 100 bytes left and
  // a skip of 5000, a refill leaves 4900 to skip, a second refill leaves 804, and 804 bytes are
  // then skipped in the new buffer.
  while (count > long(source->bytes_in_buffer)) {
    count -= long(source->bytes_in_buffer);
    FillInputBuffer(decompressor);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr /*decompressor*/) {}

void InitDestination(j_compress_ptr compressor) {
  TJpegFileDestination* destination = reinterpret_cast<TJpegFileDestination*>(compressor->dest);
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = kBlockBytes;
}

boolean EmptyOutputBuffer(j_compress_ptr compressor) {
  TJpegFileDestination* destination = reinterpret_cast<TJpegFileDestination*>(compressor->dest);
  // libjpeg calls this only when the buffer is full, so the whole block is written and the same
  // buffer is handed back.
  FileWrite(destination->file, destination->buffer, kBlockBytes);
  destination->pub.next_output_byte = destination->buffer;
  destination->pub.free_in_buffer = kBlockBytes;
  return TRUE;
}

void TermDestination(j_compress_ptr compressor) {
  TJpegFileDestination* destination = reinterpret_cast<TJpegFileDestination*>(compressor->dest);
  // Only the filled part is written: with 1000 bytes still free, 3096 bytes go out.
  const size_t used = kBlockBytes - destination->pub.free_in_buffer;
  if (used > 0) FileWrite(destination->file, destination->buffer, uint32_t(used));
}

}  // namespace

void SetJpegFileSource(j_decompress_ptr decompressor, TFile* file) {
  if (decompressor->src == nullptr) {
    auto* source = static_cast<TJpegFileSource*>((*decompressor->mem->alloc_small)(
        j_common_ptr(decompressor), JPOOL_PERMANENT, sizeof(TJpegFileSource)));
    source->buffer = static_cast<JOCTET*>((*decompressor->mem->alloc_small)(
        j_common_ptr(decompressor), JPOOL_PERMANENT, kBlockBytes));
    decompressor->src = &source->pub;
  }
  TJpegFileSource* source = reinterpret_cast<TJpegFileSource*>(decompressor->src);
  source->pub.init_source = InitSource;
  source->pub.fill_input_buffer = FillInputBuffer;
  source->pub.skip_input_data = SkipInputData;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermSource;
  // With zero bytes in the buffer, libjpeg's first read goes to FillInputBuffer.
  source->pub.bytes_in_buffer = 0;
  source->pub.next_input_byte = nullptr;
  source->file = file;
}

void SetJpegFileDestination(j_compress_ptr compressor, TFile* file) {
  if (compressor->dest == nullptr) {
    auto* destination = static_cast<TJpegFileDestination*>((*compressor->mem->alloc_small)(
        j_common_ptr(compressor), JPOOL_PERMANENT, sizeof(TJpegFileDestination)));
    destination->buffer = static_cast<JOCTET*>((*compressor->mem->alloc_small)(
        j_common_ptr(compressor), JPOOL_PERMANENT, kBlockBytes));
    compressor->dest = &destination->pub;
  }
  TJpegFileDestination* destination = reinterpret_cast<TJpegFileDestination*>(compressor->dest);
  destination->pub.init_destination = InitDestination;
  destination->pub.empty_output_buffer = EmptyOutputBuffer;
  destination->pub.term_destination = TermDestination;
  destination->file = file;
}

}  // namespace TL50
