/*
 * Encodes interleaved float PCM into an Ogg Vorbis file at a variable-bit-rate quality.
 * WriteVorbis first writes the three header packets and flushes them onto their own pages. It then
 * feeds the samples in chunks of 4096 frames, and after each chunk DrainEncoder moves every
 * finished block through analysis and the bitrate manager into the stream. Full pages are written
 * as they fill, and a final flush writes the rest.
 */
#include "vorbis_writer.h"

#include "ogg_pages.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>

namespace sound_writer {

namespace {

// Takes every packet the encoder has ready into the stream and writes the
// pages that fill up.
void DrainEncoder(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, FILE* file) {
  // ogg_stream_pageout only returns full pages, so a partial page waits for later packets or the
  // final flush.
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      ogg_page page;
      while (ogg_stream_pageout(&stream, &page)) WritePage(file, page);
    }
  }
}

}  // namespace

bool WriteVorbis(const TPcm& pcm, const std::string& path, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  // A channel count or rate the encoder cannot set up fails before the file is opened.
  if (vorbis_encode_init_vbr(&info, long(pcm.channels), long(pcm.rate), quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "trellis sound_writer");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x54524c53);  // a fixed serial keeps the output the same every build

  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) WritePage(file, page);

  const size_t frames = pcm.Frames();
  const size_t step = 4096;
  for (size_t at = 0; at < frames; at += step) {
    // The last chunk is the remainder: 10000 frames are fed as 4096, 4096 and 1808.
    const size_t count = frames - at < step ? frames - at : step;
    float** buffer = vorbis_analysis_buffer(&dsp, int(count));
    for (size_t i = 0; i < count; ++i) {
      for (uint32_t channel = 0; channel < pcm.channels; ++channel) {
        // Vorbis takes one plane per channel, so interleaved samples are spread out here.
        buffer[channel][i] = pcm.samples[(at + i) * pcm.channels + channel];
      }
    }
    vorbis_analysis_wrote(&dsp, int(count));
    DrainEncoder(dsp, block, stream, file);
  }
  // Writing zero frames marks the end of input, so the encoder emits its last blocks and the
  // end-of-stream packet.
  vorbis_analysis_wrote(&dsp, 0);
  DrainEncoder(dsp, block, stream, file);
  while (ogg_stream_flush(&stream, &page)) WritePage(file, page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return fclose(file) == 0;
}

}  // namespace sound_writer
