/*
 * Loads a JPEG-2000 file into an engine pixel buffer. The codec is chosen from the file's first
 * bytes, and the codestream's layout is read and checked from its own bytes. Only then does
 * OpenJPEG get the file, through a stream whose callbacks read, skip and seek the engine file.
 * After the header, the decoder's image size and component count must match the checked layout
 * before decoding starts. The buffer is then allocated and filled in blue, green, red, alpha byte
 * order by TComponentReader. Before the stream exists LoadJpeg2000 closes the file itself;
 * afterwards destroying the stream closes it.
 */
#include "core/image/jpeg2000_image.h"

#include <algorithm>
#include <cstring>

#include "core/base/debug_log.h"
#include "core/file/file_api.h"
#include "core/image/image_buffer.h"
#include "core/image/jpeg2000_layout.h"

namespace TL50 {

namespace {

// Size of the stream's internal buffer handed to opj_stream_create.
constexpr OPJ_SIZE_T kStreamBlockBytes = 64 * 1024;

// Compared with the file's first bytes in DetectCodec; this longer signature also sets how many
// bytes are read there.
const uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
const uint8_t kJ2kSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};

OPJ_SIZE_T ReadEngineFile(void* buffer, OPJ_SIZE_T count, void* data) {
  // FileRead takes a 32-bit count, so larger requests are clamped.
  const uint32_t wanted = uint32_t(std::min<OPJ_SIZE_T>(count, UINT32_MAX));
  const uint32_t read = FileRead(static_cast<TFile*>(data), buffer, wanted);
  // Zero bytes read is answered with (OPJ_SIZE_T)-1, which OpenJPEG takes as the end of the
  // stream.
  return read == 0 ? OPJ_SIZE_T(-1) : read;
}

OPJ_OFF_T SkipEngineFile(OPJ_OFF_T count, void* data) {
  TFile* file = static_cast<TFile*>(data);
  const int64_t position = file->Tell();
  // The target is clamped to the file, so the answer may be less than asked: at position 90 of a
  // 100-byte file, a skip of 50 moves 10 and answers 10.
  const int64_t target = std::clamp<int64_t>(position + count, 0, file->GetSize());
  file->Seek(int32_t(target), kSeekFromStart);
  return OPJ_OFF_T(target - position);
}

OPJ_BOOL SeekEngineFile(OPJ_OFF_T position, void* data) {
  TFile* file = static_cast<TFile*>(data);
  // Positions outside the file are refused without moving, so the stream sees a failed seek.
  if (position < 0 || position > OPJ_OFF_T(file->GetSize())) return OPJ_FALSE;
  file->Seek(int32_t(position), kSeekFromStart);
  return OPJ_TRUE;
}

// Registered as the stream's user-data release, so destroying the stream closes the file.
void CloseEngineFile(void* data) { FileClose(static_cast<TFile*>(data)); }

// Handed to the codec for info, warnings and errors so that it logs nothing.
void IgnoreMessage(const char* /*message*/, void* /*data*/) {}

// The codec the file's first bytes call for; false for neither.
bool DetectCodec(TFile* file, OPJ_CODEC_FORMAT* codec) {
  uint8_t head[sizeof(kJp2Signature)] = {};
  const uint32_t read = FileRead(file, head, sizeof(head));
  // The file is rewound whether or not a signature matched.
  file->Seek(0, kSeekFromStart);
  // Each check first needs enough bytes read, so a file shorter than four bytes matches neither
  // codec.
  if (read >= sizeof(kJp2Signature) && std::memcmp(head, kJp2Signature, sizeof(kJp2Signature)) == 0) {
    *codec = OPJ_CODEC_JP2;
    return true;
  }
  if (read >= sizeof(kJ2kSignature) && std::memcmp(head, kJ2kSignature, sizeof(kJ2kSignature)) == 0) {
    *codec = OPJ_CODEC_J2K;
    return true;
  }
  return false;
}

// A component's samples as 8-bit values on the image's pixel grid.
class TComponentReader {
 public:
  explicit TComponentReader(const opj_image_comp_t* component) : mComponent(component) {
    // Unusable components become null. A zero width or height would break the w - 1 clamp in At,
    // and precisions are kept to 1..31 so its shifts stay in range.
    if (component == nullptr || component->data == nullptr || component->w == 0 ||
        component->h == 0 || component->prec == 0 || component->prec > 31) {
      mComponent = nullptr;
    }
  }

  bool IsReadable() const { return mComponent != nullptr; }

  // Pixel coordinates are divided by the sampling steps (0 counts as 1) and clamped to the
  // component's last column and row. Signed samples are then offset by half their range and scaled
  // to 8 bits. For example, 12-bit 4095 becomes 4095 >> 4 = 255, 4-bit 15 becomes 15 << 4 = 240,
  // and signed 8-bit -128 becomes 0.
  uint8_t At(uint32_t x, uint32_t y) const {
    const uint32_t dx = std::max<uint32_t>(mComponent->dx, 1);
    const uint32_t dy = std::max<uint32_t>(mComponent->dy, 1);
    const uint32_t cx = std::min(x / dx, mComponent->w - 1);
    const uint32_t cy = std::min(y / dy, mComponent->h - 1);
    int64_t value = mComponent->data[size_t(cy) * mComponent->w + cx];
    const uint32_t precision = mComponent->prec;
    if (mComponent->sgnd) value += int64_t(1) << (precision - 1);
    value = precision >= 8 ? value >> (precision - 8) : value << (8 - precision);
    return uint8_t(std::clamp<int64_t>(value, 0, 255));
  }

 private:
  const opj_image_comp_t* mComponent;
};

const opj_image_comp_t* Component(const opj_image_t* image, uint32_t index) {
  return index < image->numcomps ? &image->comps[index] : nullptr;
}

bool IsGrey(const opj_image_t* image) {
  // Three components with an unspecified colour space count as colour, while one or two count as
  // grey.
  if (image->color_space == OPJ_CLRSPC_GRAY) return true;
  const bool unstated = image->color_space == OPJ_CLRSPC_UNSPECIFIED ||
                        image->color_space == OPJ_CLRSPC_UNKNOWN;
  return unstated && image->numcomps <= 2;
}

// The colour image's alpha: the component the channel definitions mark,
// else the fourth.
const opj_image_comp_t* AlphaComponent(const opj_image_t* image) {
  for (uint32_t i = 0; i < image->numcomps; ++i) {
    // The first component flagged as alpha wins; otherwise component 3 is used, which is null for
    // fewer than four components.
    if (image->comps[i].alpha != 0) return &image->comps[i];
  }
  return Component(image, 3);
}

void ConvertPixels(const opj_image_t* image, uint32_t width, uint32_t height, uint8_t* out,
                   bool* hasAlpha) {
  *hasAlpha = false;
  if (IsGrey(image)) {
    const TComponentReader grey(Component(image, 0));
    const TComponentReader alpha(Component(image, 1));
    *hasAlpha = alpha.IsReadable();
    // An unreadable grey component leaves the buffer as allocated, with hasAlpha still set from
    // component 1.
    if (!grey.IsReadable()) return;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x, out += 4) {
        const uint8_t v = grey.At(x, y);
        out[0] = out[1] = out[2] = v;
        out[3] = alpha.IsReadable() ? alpha.At(x, y) : 0xFF;
      }
    }
    return;
  }
  // Bytes blue, green, red, alpha.
  const TComponentReader channels[4] = {TComponentReader(Component(image, 2)),
                                        TComponentReader(Component(image, 1)),
                                        TComponentReader(Component(image, 0)),
                                        TComponentReader(AlphaComponent(image))};
  *hasAlpha = channels[3].IsReadable();
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x, out += 4) {
      // Channels were built from components 2, 1, 0, so bytes 0..2 come out blue, green, red.
      for (int c = 0; c < 3; ++c) out[c] = channels[c].IsReadable() ? channels[c].At(x, y) : 0;
      out[3] = channels[3].IsReadable() ? channels[3].At(x, y) : 0xFF;
    }
  }
}

}  // namespace

opj_stream_t* CreateJpeg2000FileStream(TFile* file) {
  opj_stream_t* stream = opj_stream_create(kStreamBlockBytes, OPJ_TRUE);
  // Closing the file on failure means that, either way, the caller no longer owns it.
  if (stream == nullptr) {
    FileClose(file);
    return nullptr;
  }
  opj_stream_set_user_data(stream, file, CloseEngineFile);
  // Gives the stream the total length, matching the bounds the skip and seek callbacks keep.
  opj_stream_set_user_data_length(stream, file->GetSize());
  opj_stream_set_read_function(stream, ReadEngineFile);
  opj_stream_set_skip_function(stream, SkipEngineFile);
  opj_stream_set_seek_function(stream, SeekEngineFile);
  return stream;
}

namespace {

// Whether the layout the codestream declares is one the reader decodes;
// logs why not for layouts that would keep the loader busy for seconds.
bool CheckLayout(const TString& fileName, const TJpeg2000Layout& layout) {
  // More components than the four a pixel has would only make the decoder
  // allocate planes that are never read.
  if (layout.components.empty() || layout.components.size() > 4) return false;
  if (!CheckImageSize("LoadJpeg2000", fileName, layout.width, layout.height)) return false;
  if (layout.TileCount() > kMaxJpeg2000Tiles) {
    WriteLogLine(TString::Format("LoadJpeg2000: %s is cut into %lldx%lld tiles, more than %lld, which is not loaded",
                                 fileName.CStr(), static_cast<long long>(layout.tilesAcross),
                                 static_cast<long long>(layout.tilesDown),
                                 static_cast<long long>(kMaxJpeg2000Tiles)));
    return false;
  }
  // A tile restyled in its tile-part header is checked as if its style
  // held for the whole picture.
  for (size_t style = 0; style <= layout.tileStyles.size(); ++style) {
    const TJpeg2000Work work =
        EstimateJpeg2000Work(style == 0 ? layout : layout.tileStyles[style - 1]);
    if (work.IsReasonable()) continue;
    WriteLogLine(TString::Format("LoadJpeg2000: %s asks for about %lld code-blocks and packets for %lld samples, "
                                 "which is not loaded",
                                 fileName.CStr(), static_cast<long long>(work.units),
                                 static_cast<long long>(work.samples)));
    return false;
  }
  return true;
}

}  // namespace

bool LoadJpeg2000(const TString& fileName, uint32_t** pixels, int32_t* width, int32_t* height,
                  bool* hasAlpha) {
  *pixels = nullptr;
  TFile* file = FileOpen(fileName, 0);
  if (file == nullptr) return false;
  OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
  TJpeg2000Layout layout;
  // Each step runs only if the one before succeeded. No stream exists yet, so the file is closed
  // here.
  if (!DetectCodec(file, &format) || !ReadJpeg2000Layout(file, format == OPJ_CODEC_J2K, &layout) ||
      !CheckLayout(fileName, layout)) {
    FileClose(file);
    return false;
  }
  opj_stream_t* stream = CreateJpeg2000FileStream(file);
  // The stream creator has already closed the file.
  if (stream == nullptr) return false;
  opj_codec_t* codec = opj_create_decompress(format);
  opj_image_t* image = nullptr;
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // A null codec skips decoding, but the stream is still destroyed below.
  bool decoded = codec != nullptr;
  if (decoded) {
    opj_set_info_handler(codec, IgnoreMessage, nullptr);
    opj_set_warning_handler(codec, IgnoreMessage, nullptr);
    opj_set_error_handler(codec, IgnoreMessage, nullptr);
    decoded = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image);
  }
  const int64_t columns = layout.width;
  const int64_t rows = layout.height;
  if (decoded) {
    // The decoder read the same marker; anything else is not the file
    // that was checked.
    decoded = int64_t(image->x1) - int64_t(image->x0) == columns &&
              int64_t(image->y1) - int64_t(image->y0) == rows &&
              image->numcomps == layout.components.size() && opj_decode(codec, stream, image) &&
              opj_end_decompress(codec, stream);
  }
  if (decoded) {
    *pixels = AllocateImagePixels(int32_t(columns), int32_t(rows));
    decoded = *pixels != nullptr;
  }
  if (decoded) {
    ConvertPixels(image, uint32_t(columns), uint32_t(rows), reinterpret_cast<uint8_t*>(*pixels),
                  hasAlpha);
    *width = int32_t(columns);
    *height = int32_t(rows);
  }
  // Cleanup runs whether or not decoding succeeded; destroying the stream also closes the file.
  opj_image_destroy(image);
  if (codec != nullptr) opj_destroy_codec(codec);
  opj_stream_destroy(stream);
  return decoded;
}

}  // namespace TL50
