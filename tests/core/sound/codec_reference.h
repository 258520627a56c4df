// The codecs' own decoding loops, the yardsticks of the engine's sound
// sources: Ogg paging and speex_decode_int over a Speex file, and an ov_read
// loop over an Ogg Vorbis file. Used by the sound tests and benchmarks.
#pragma once

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_header.h>
#include <speex/speex_stereo.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TL50 {

// What a Speex file's header and last page say.
struct TSpeexStreamFacts {
  int channels = 0;
  int rate = 0;
  int encoderLookahead = 0;
  int decoderLookahead = 0;
  int64_t lastGranule = -1;
};

// Decodes every audio packet of the file's first stream, frame by frame with
// perceptual enhancement (as the source and speexdec decode), and hands each
// decoded frame (interleaved samples) to `frame`. Nothing is dropped.
inline TSpeexStreamFacts DecodeSpeexPackets(const std::string& file,
                                            const std::function<void(const int16_t*, size_t)>& frame) {
  TSpeexStreamFacts facts;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* in = ogg_sync_buffer(&sync, long(file.size()));
  std::memcpy(in, file.data(), file.size());
  ogg_sync_wrote(&sync, long(file.size()));
  ogg_stream_state stream;
  bool streamReady = false;
  void* decoder = nullptr;
  SpeexStereoState* stereo = speex_stereo_state_init();
  SpeexBits bits;
  speex_bits_init(&bits);
  int frameSize = 0;
  int framesPerPacket = 1;
  int extra = 0;
  long packets = 0;
  std::vector<spx_int16_t> out;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!streamReady) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      streamReady = true;
    }
    if (ogg_page_serialno(&page) != stream.serialno) continue;
    if (ogg_page_granulepos(&page) >= 0) facts.lastGranule = ogg_page_granulepos(&page);
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      if (packets == 0) {
        SpeexHeader* header = speex_packet_to_header(reinterpret_cast<char*>(packet.packet), int(packet.bytes));
        const SpeexMode* mode = speex_lib_get_mode(header->mode);
        decoder = speex_decoder_init(mode);
        int on = 1;
        speex_decoder_ctl(decoder, SPEEX_SET_ENH, &on);
        speex_decoder_ctl(decoder, SPEEX_GET_FRAME_SIZE, &frameSize);
        speex_decoder_ctl(decoder, SPEEX_GET_LOOKAHEAD, &facts.decoderLookahead);
        void* encoder = speex_encoder_init(mode);
        speex_encoder_ctl(encoder, SPEEX_GET_LOOKAHEAD, &facts.encoderLookahead);
        speex_encoder_destroy(encoder);
        facts.channels = header->nb_channels;
        facts.rate = header->rate;
        framesPerPacket = header->frames_per_packet > 0 ? header->frames_per_packet : 1;
        extra = header->extra_headers;
        speex_header_free(header);
        if (facts.channels == 2) {
          SpeexCallback callback{SPEEX_INBAND_STEREO, speex_std_stereo_request_handler, stereo, nullptr, 0};
          speex_decoder_ctl(decoder, SPEEX_SET_HANDLER, &callback);
        }
        out.resize(size_t(frameSize) * facts.channels);
      } else if (packets > 1 + extra) {
        speex_bits_read_from(&bits, reinterpret_cast<char*>(packet.packet), int(packet.bytes));
        for (int i = 0; i < framesPerPacket; ++i) {
          if (speex_decode_int(decoder, &bits, out.data()) < 0) break;
          if (facts.channels == 2) speex_decode_stereo_int(out.data(), frameSize, stereo);
          frame(out.data(), out.size());
        }
      }
      ++packets;
    }
  }
  speex_bits_destroy(&bits);
  speex_stereo_state_destroy(stereo);
  if (decoder != nullptr) speex_decoder_destroy(decoder);
  if (streamReady) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return facts;
}

// The file's sound as its granule positions claim it: every frame decoded,
// the encoder's and the decoder's look-ahead dropped from the front, cut at
// the last granule position. 16-bit little-endian bytes.
inline std::vector<uint8_t> SpeexReferencePcm(const std::string& file) {
  std::vector<int16_t> all;
  const TSpeexStreamFacts facts = DecodeSpeexPackets(
      file, [&all](const int16_t* samples, size_t count) { all.insert(all.end(), samples, samples + count); });
  const size_t drop = size_t(facts.encoderLookahead + facts.decoderLookahead) * facts.channels;
  size_t end = facts.lastGranule < 0 ? all.size() : drop + size_t(facts.lastGranule) * facts.channels;
  if (end > all.size()) end = all.size();
  std::vector<uint8_t> pcm;
  if (drop < end) {
    pcm.resize((end - drop) * 2);
    std::memcpy(pcm.data(), all.data() + drop, pcm.size());
  }
  return pcm;
}

// An ov_read loop from the start of the file; with `firstFormatOnly` it
// stops where a link of another rate or channel count begins.
inline std::vector<uint8_t> OggReferencePcm(const std::string& path, bool firstFormatOnly = false) {
  std::vector<uint8_t> pcm;
  OggVorbis_File vorbis;
  if (ov_fopen(path.c_str(), &vorbis) != 0) return pcm;
  // Just opened, the reader of a chained file does not stand at its start.
  ov_pcm_seek(&vorbis, 0);
  const vorbis_info first = *ov_info(&vorbis, 0);
  std::vector<char> buffer(4096);
  int link = 0;
  for (long got; (got = ov_read(&vorbis, buffer.data(), int(buffer.size()), 0, 2, 1, &link)) != 0;) {
    if (got < 0) continue;
    const vorbis_info* info = ov_info(&vorbis, link);
    if (firstFormatOnly && (info->rate != first.rate || info->channels != first.channels)) break;
    pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + got);
  }
  ov_clear(&vorbis);
  return pcm;
}

}  // namespace TL50
