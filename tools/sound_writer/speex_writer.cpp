/*
 * Encodes PCM into an Ogg Speex file. The Speex header packet goes on a page of its own, then the
 * comment packet and an optional extra header packet share the next page, then constant-bit-rate
 * audio packets follow. PutPacket wraps bytes as an ogg_packet with its number, granule position
 * and start and end flags. Flush forces every queued packet out to pages through WritePage. The
 * mode comes from the sample rate, so only 8000, 16000 and 32000 Hz are accepted.
 */
#include "speex_writer.h"

#include "ogg_pages.h"

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_header.h>
#include <speex/speex_stereo.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace sound_writer {

namespace {

constexpr int kSerial = 0x53505831;

// ogg_stream_packetin copies the bytes into the stream, so the caller may free or reuse its buffer
// as soon as this returns.
void PutPacket(ogg_stream_state& stream, const void* bytes, long size, ogg_int64_t number, ogg_int64_t granule,
               bool first, bool last) {
  ogg_packet packet;
  packet.packet = static_cast<unsigned char*>(const_cast<void*>(bytes));
  packet.bytes = size;
  packet.b_o_s = first ? 1 : 0;
  packet.e_o_s = last ? 1 : 0;
  packet.granulepos = granule;
  packet.packetno = number;
  ogg_stream_packetin(&stream, &packet);
}

// ogg_stream_flush ends a page even when it is not full, which is how each header group is kept on
// pages of its own.
void Flush(ogg_stream_state& stream, FILE* file) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) WritePage(file, page);
}

const SpeexMode* ModeForRate(uint32_t rate) {
  switch (rate) {
    case 8000: return speex_lib_get_mode(SPEEX_MODEID_NB);
    case 16000: return speex_lib_get_mode(SPEEX_MODEID_WB);
    case 32000: return speex_lib_get_mode(SPEEX_MODEID_UWB);
    default: return nullptr;
  }
}

}  // namespace

bool WriteSpeex(const TPcm& pcm, const std::string& path, const TSpeexOptions& options) {
  const SpeexMode* mode = ModeForRate(pcm.rate);
  // An unsupported rate, a channel count outside 1..2 or fewer than one frame per packet fails
  // before the file is created.
  if (mode == nullptr || pcm.channels < 1 || pcm.channels > 2 || options.framesPerPacket < 1) return false;
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;

  void* encoder = speex_encoder_init(mode);
  int quality = 8;
  speex_encoder_ctl(encoder, SPEEX_SET_QUALITY, &quality);
  spx_int32_t rate = spx_int32_t(pcm.rate);
  speex_encoder_ctl(encoder, SPEEX_SET_SAMPLING_RATE, &rate);
  int frameSize = 0;
  speex_encoder_ctl(encoder, SPEEX_GET_FRAME_SIZE, &frameSize);

  std::string extra = options.extraHeader;
  // Two bytes per 16-bit sample, so 16000 samples give "WAVESIZE:32000".
  if (extra == "auto") extra = "WAVESIZE:" + std::to_string(pcm.samples.size() * 2);

  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);
  SpeexHeader header;
  // The header is made for one channel and then corrected, so stereo files still state 2.
  speex_init_header(&header, int(pcm.rate), 1, mode);
  header.nb_channels = int(pcm.channels);
  header.frames_per_packet = options.framesPerPacket;
  header.vbr = 0;
  // This counts extra header packets, which matches the single optional packet queued below.
  header.extra_headers = extra.empty() ? 0 : 1;
  int headerBytes = 0;
  char* headerPacket = speex_header_to_packet(&header, &headerBytes);
  PutPacket(stream, headerPacket, headerBytes, 0, 0, true, false);
  speex_header_free(headerPacket);
  Flush(stream, file);

  // The comments: the vendor text and no user comments.
  const char vendor[] = "trellis sound_writer";
  // Vorbis-comment layout: a little-endian vendor length, the vendor bytes, then a four-byte user
  // comment count left at zero. Only the low length byte is set, which holds while the vendor text
  // is shorter than 256 bytes.
  std::vector<unsigned char> comments(8 + sizeof vendor - 1, 0);
  comments[0] = sizeof vendor - 1;
  std::memcpy(comments.data() + 4, vendor, sizeof vendor - 1);
  PutPacket(stream, comments.data(), long(comments.size()), 1, 0, false, false);
  ogg_int64_t number = 2;
  if (!extra.empty()) PutPacket(stream, extra.data(), long(extra.size()), number++, 0, false, false);
  Flush(stream, file);

  // Granule positions as Debian's speexenc writes them: the samples of the
  // input a decoder has given out after each packet, once it has dropped the
  // encoder's look-ahead; the last one is the input's length. The packets go
  // on until a decoder that also drops its own look-ahead reaches that end.
  int encoderLookahead = 0;
  speex_encoder_ctl(encoder, SPEEX_GET_LOOKAHEAD, &encoderLookahead);
  void* decoder = speex_decoder_init(mode);
  int decoderLookahead = 0;
  speex_decoder_ctl(decoder, SPEEX_GET_LOOKAHEAD, &decoderLookahead);
  speex_decoder_destroy(decoder);
  const std::vector<int16_t> samples = pcm.ToInt16();
  const ogg_int64_t total = ogg_int64_t(pcm.Frames());
  const size_t frameSamples = size_t(frameSize) * pcm.channels;
  // Frames are rounded up so the input plus both look-aheads is covered. For example, with 1000
  // input frames, frameSize 160, an encoder look-ahead of 40 and a decoder look-ahead of 0, this
  // is 1199 / 160 = 7 frames, and 2 frames per packet gives 4 packets.
  const size_t frames = size_t(total + encoderLookahead + decoderLookahead + frameSize - 1) / size_t(frameSize);
  const size_t packets = (frames + options.framesPerPacket - 1) / options.framesPerPacket;
  SpeexBits bits;
  speex_bits_init(&bits);
  std::vector<spx_int16_t> frame(frameSamples);
  std::vector<char> coded(4096);
  for (size_t packet = 0; packet < packets; ++packet) {
    speex_bits_reset(&bits);
    for (int i = 0; i < options.framesPerPacket; ++i) {
      const size_t first = (packet * options.framesPerPacket + i) * frameSamples;
      // Samples are read interleaved, and past the input's end the frame is padded with silence.
      for (size_t s = 0; s < frameSamples; ++s) frame[s] = first + s < samples.size() ? samples[first + s] : 0;
      // For stereo, the pair is mixed down in place and the stereo data is written into the bits
      // first; the encoder then codes the first frameSize samples.
      if (pcm.channels == 2) speex_encode_stereo_int(frame.data(), frameSize, &bits);
      speex_encode_int(encoder, frame.data(), &bits);
    }
    const int bytes = speex_bits_write(&bits, coded.data(), int(coded.size()));
    // In the example above, the granules are 280, 600, 920 and 1240; the last is clamped to 1000.
    const ogg_int64_t decoded = ogg_int64_t((packet + 1) * options.framesPerPacket * frameSize) - encoderLookahead;
    const ogg_int64_t granule = decoded < 0 ? 0 : decoded > total ? total : decoded;
    PutPacket(stream, coded.data(), bytes, number++, granule, false, packet + 1 == packets);
    // A page every ten packets, as speech encoders write them.
    if ((packet + 1) % 10 == 0) Flush(stream, file);
  }
  // Writes the packets left over when the count is not a multiple of ten, including the one marked
  // end of stream.
  Flush(stream, file);

  speex_bits_destroy(&bits);
  speex_encoder_destroy(encoder);
  ogg_stream_clear(&stream);
  // The result is decided by fclose alone, which is where the buffered bytes reach the file.
  return fclose(file) == 0;
}

}  // namespace sound_writer
