#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/file/asset_map.h"
#include "core/file/pack_writer.h"
#include "core/settings/global_settings.h"
#include "core/sound/mem_data_source.h"
#include "core/sound/sound_spooler.h"
#include "core/sound/speex/speex_header_packet.h"
#include "tests/core/file/file_test_tree.h"
#include "tests/core/sound/codec_reference.h"
#include "tests/core/sound/sound_test_support.h"

namespace TL50 {
namespace {

enum TKind { kOgg, kSpeex, kMemory, kNone };

TKind KindOf(const TSoundDataSourceHandle& source) {
  if (!source) return kNone;
  if (dynamic_cast<TOggDataSource*>(source.get())) return kOgg;
  if (dynamic_cast<TSpeexDataSource*>(source.get())) return kSpeex;
  if (dynamic_cast<TMemDataSource*>(source.get())) return kMemory;
  return kNone;
}

class DataSourceTest : public ::testing::Test {
 protected:
  TFileTestTree tree;
  TSoundBuildersInstalled builders;
};

struct TSourceCase {
  const char* file;
  bool streaming;
  TKind kind;
  uint32_t rate;
  uint32_t channels;
  uint64_t size;     // 0: check only that it is below maxSize
  uint64_t maxSize;
  float length;
};

TEST_F(DataSourceTest, BuildersChooseTheKindAndReportTheFormat) {
  const TSourceCase cases[] = {
      // 1.5 s at 44.1 kHz mono: 66150 frames.
      {"sine_mono.ogg", true, kOgg, 44100, 1, 132300, 0, 1.5f},
      {"sine_mono.ogg", false, kMemory, 44100, 1, 132300, 0, 1.5f},
      // Ten seconds stay a (memory-backed) Ogg source.
      {"chord_stereo.ogg", false, kOgg, 44100, 2, 1764000, 0, 10.0f},
      {"chord_stereo.ogg", true, kOgg, 44100, 2, 1764000, 0, 10.0f},
      // "WAVESIZE:48000" states 1.5 s at 16 kHz mono.
      {"tone16_mono.spx", true, kSpeex, 16000, 1, 48000, 0, 1.5f},
      {"tone16_mono.spx", false, kMemory, 16000, 1, 48000, 0, 1.5f},
      // No stated size: the last page's granule position gives it.
      {"chord8_stereo.spx", false, kSpeex, 8000, 2, 96000, 0, 3.0f},
      {"zero_size.spx", false, kMemory, 16000, 1, 16000, 0, 0.5f},
      {"deb_voice16.spx", false, kMemory, 16000, 1, 48000, 0, 1.5f},
      {"deb_voice8.spx", true, kSpeex, 8000, 1, 64000, 0, 4.0f},
      // Stated 1.9 s, holds 0.5 s: memory keeps only what decodes.
      {"overstated.spx", false, kMemory, 16000, 1, 0, 16640, 0.5f},
      {"truncated.spx", false, kMemory, 16000, 1, 0, 47000, 0.0f},
      {"empty.ogg", true, kNone, 0, 0, 0, 0, 0.0f},
      {"empty.spx", false, kNone, 0, 0, 0, 0, 0.0f},
      {"missing.ogg", true, kNone, 0, 0, 0, 0, 0.0f},
  };
  for (const TSourceCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.streaming ? " streaming" : " in memory"));
    TSoundDataSourceHandle source = BuildDataSource(SoundFixture(c.file), c.streaming);
    ASSERT_EQ(KindOf(source), c.kind);
    if (!source) continue;
    EXPECT_EQ(source->GetSampleRate(), c.rate);
    EXPECT_EQ(source->GetChannels(), c.channels);
    if (c.size != 0) {  // exact
      EXPECT_EQ(source->GetSize(), c.size);
    } else {
      EXPECT_GT(source->GetSize(), 0u);
      EXPECT_LE(source->GetSize(), c.maxSize);
    }
    if (c.length > 0.0f) {
      EXPECT_NEAR(source->GetLength(), c.length, c.length * 0.002f);
    }
  }
}

TEST_F(DataSourceTest, KeepOggUncompressedDecodesLongSoundsIntoMemory) {
  SetGlobalSetting("keepogguncompressed", "1");
  EXPECT_EQ(KindOf(BuildDataSource(SoundFixture("chord_stereo.ogg"), false)), kMemory);
  EXPECT_EQ(KindOf(BuildDataSource(SoundFixture("chord_stereo.ogg"), true)), kOgg);
  SetGlobalSetting("keepogguncompressed", "0");
}

TEST_F(DataSourceTest, OggReadsAtAnyOffsetMatchSequentialDecoding) {
  for (bool streaming : {true, false}) {
    SCOPED_TRACE(streaming ? "streaming" : "from memory");
    TOggDataSource source;
    ASSERT_TRUE(source.Open(SoundFixture("chord_stereo.ogg"), streaming));
    const std::vector<uint8_t> whole = ReadToEnd(source, 262144);
    ASSERT_EQ(whole.size(), source.GetSize());

    std::mt19937 random(42);
    std::vector<uint8_t> piece;
    for (int i = 0; i < 12; ++i) {
      const uint32_t offset = uint32_t(random() % (whole.size() / 4)) * 4;
      const uint32_t count = 4 + uint32_t(random() % 200000);
      piece.assign(count, 0xEE);
      const uint32_t got = source.Read(piece.data(), offset, count);
      const uint32_t expected = uint32_t(std::min<size_t>(count, whole.size() - offset));
      ASSERT_EQ(got, expected) << "offset " << offset;
      EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + got, whole.begin() + offset)) << "offset " << offset;
    }
    // At and past the end nothing is read, and no seek is attempted.
    EXPECT_EQ(source.Read(piece.data(), uint32_t(whole.size()), 100), 0u);
    EXPECT_EQ(source.Read(piece.data(), 0x7FFFFFF0u, 100), 0u);
  }
}

TEST_F(DataSourceTest, TruncatedStreamsPlayWhatDecodesAndEnd) {
  for (const char* file : {"truncated.ogg", "truncated.spx"}) {
    SCOPED_TRACE(file);
    TSoundDataSourceHandle source = BuildDataSource(SoundFixture(file), true);
    ASSERT_TRUE(source);
    const std::vector<uint8_t> all = ReadToEnd(*source);
    EXPECT_GT(all.size(), 10000u);
    EXPECT_LE(all.size(), source->GetSize());
  }
}

TEST_F(DataSourceTest, SpeexRestartsAtOffsetZero) {
  TSoundDataSourceHandle source = BuildDataSource(SoundFixture("chord8_stereo.spx"), true);
  ASSERT_TRUE(source);
  std::vector<uint8_t> first(20000), later(20000), again(20000);
  ASSERT_EQ(source->Read(first.data(), 0, 20000), 20000u);
  ASSERT_EQ(source->Read(later.data(), 20000, 20000), 20000u);
  EXPECT_NE(first, later);
  ASSERT_EQ(source->Read(again.data(), 0, 20000), 20000u);
  EXPECT_EQ(first, again);
  // The stream holds 3 s of 8 kHz stereo, and gives out exactly that.
  EXPECT_EQ(ReadToEnd(*source).size(), 96000u);
}

// ---- Against the codecs' own decoding, on files of Debian's encoders -------

TEST_F(DataSourceTest, SpeexGivesWhatTheGranulePositionsClaim) {
  struct {
    const char* file;
    const char* speexdec;  // speexdec's decoding of it, when made
  } cases[] = {
      {"deb_voice8.spx", "deb_voice8.raw"},  // narrowband, several pages
      {"deb_voice16.spx", "deb_voice16.raw"},  // wideband
      {"deb_voice8_x3.spx", nullptr},          // three frames a packet
      {"deb_stereo8.spx", nullptr},            // stereo on one page
      {"tone16_mono.spx", nullptr},            // sound_writer's own
      {"chord8_stereo.spx", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> expected = SpeexReferencePcm(SoundFixtureBytes(c.file));
    ASSERT_GT(expected.size(), 10000u);
    if (c.speexdec != nullptr) {
      const std::string decoded = SoundFixtureBytes(c.speexdec);
      EXPECT_TRUE(std::string(expected.begin(), expected.end()) == decoded) << "speexdec decodes it otherwise";
    }
    for (bool streaming : {true, false}) {
      TSoundDataSourceHandle source = BuildDataSource(SoundFixture(c.file), streaming);
      ASSERT_TRUE(source);
      EXPECT_EQ(source->GetSize(), expected.size());
      EXPECT_TRUE(ReadToEnd(*source, 7777) == expected) << (streaming ? "streaming" : "in memory");
    }
  }
}

TEST_F(DataSourceTest, OggMatchesARawOvReadLoop) {
  for (const char* file : {"deb_stereo44.ogg", "deb_mono44.ogg", "chained_same.ogg", "sine_mono.ogg"}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> expected = OggReferencePcm(SoundFixturePath(file));
    ASSERT_GT(expected.size(), 10000u);
    for (bool streaming : {true, false}) {
      TOggDataSource source;
      ASSERT_TRUE(source.Open(SoundFixture(file), streaming));
      EXPECT_EQ(source.GetSize(), expected.size());
      EXPECT_TRUE(ReadToEnd(source, 7777) == expected) << (streaming ? "streaming" : "in memory");
    }
  }
  // The two links of one format play one after the other.
  TOggDataSource chained;
  ASSERT_TRUE(chained.Open(SoundFixture("chained_same.ogg"), true));
  EXPECT_NEAR(chained.GetLength(), 2.0f, 0.01f);
}

TEST_F(DataSourceTest, AChainedLinkOfAnotherFormatEndsTheSound) {
  const std::vector<uint8_t> first = OggReferencePcm(SoundFixturePath("chained_format.ogg"), true);
  ASSERT_EQ(first.size(), 44100u * 2);  // the mono link alone
  for (bool streaming : {true, false}) {
    SCOPED_TRACE(streaming ? "streaming" : "in memory");
    TOggDataSource source;
    ASSERT_TRUE(source.Open(SoundFixture("chained_format.ogg"), streaming));
    EXPECT_EQ(source.GetChannels(), 1u);
    EXPECT_EQ(source.GetSize(), first.size());
    EXPECT_NEAR(source.GetLength(), 1.0f, 0.001f);
    EXPECT_TRUE(ReadToEnd(source, 5000) == first);
    // Asked past the first link, it gives nothing.
    std::vector<uint8_t> more(1000);
    EXPECT_EQ(source.Read(more.data(), uint32_t(first.size()), 1000), 0u);
  }
  EXPECT_EQ(tree.CountLogLines("changes the format"), 2);
}

// A looping spooler reads the sound, then its start again: no sample more or
// less at the junction.
TEST_F(DataSourceTest, ALoopRepeatsTheSoundWithoutASeam) {
  for (const char* file : {"deb_voice8.spx", "deb_stereo8.spx", "deb_stereo44.ogg"}) {
    for (bool streaming : {true, false}) {
      SCOPED_TRACE(std::string(file) + (streaming ? " streaming" : " in memory"));
      TSoundDataSourceHandle source = BuildDataSource(SoundFixture(file), streaming);
      ASSERT_TRUE(source);
      const std::vector<uint8_t> once = ReadToEnd(*source);
      ASSERT_EQ(once.size(), source->GetSize());
      TSoundSpooler spooler(nullptr, source);
      const uint32_t bytes = uint32_t(once.size() * 5 / 2) / 4 * 4;
      std::vector<uint8_t> looped(bytes);
      uint32_t written = 0;
      ASSERT_TRUE(spooler.Fill(bytes, looped.data(), &written, true));
      ASSERT_EQ(written, bytes);
      for (uint32_t i = 0; i < bytes; ++i) {
        ASSERT_EQ(looped[i], once[i % once.size()]) << "byte " << i;
      }
    }
  }
}

TEST_F(DataSourceTest, MemorySourceReadsStopAtItsSize) {
  TToneSource tone(8000, 1, 100, 440.0);
  TMemDataSource memory(tone);
  uint8_t buffer[300];
  EXPECT_EQ(memory.Read(buffer, 0, 300), 200u);
  EXPECT_EQ(memory.Read(buffer, 150, 300), 50u);
  EXPECT_EQ(memory.Read(buffer, 200, 10), 0u);
  EXPECT_EQ(memory.Read(buffer, 5000, 10), 0u);
}

// States far more than it holds, as a forged header can.
class TOverstatedSource : public TSoundDataSource {
 public:
  uint32_t Read(void* destination, uint32_t offset, uint32_t count) override {
    return mTone.Read(destination, offset, count);
  }
  uint64_t GetSize() override { return 3000000000u; }
  uint32_t GetSampleRate() override { return mTone.GetSampleRate(); }
  uint32_t GetChannels() override { return mTone.GetChannels(); }
  float GetLength() override { return 10000.0f; }

 private:
  TToneSource mTone{8000, 1, 100, 440.0};
};

TEST_F(DataSourceTest, MemorySourceKeepsWhatDecodesNotWhatIsStated) {
  TOverstatedSource overstated;
  TMemDataSource small(overstated);
  EXPECT_EQ(small.GetSize(), 200u);
  EXPECT_FLOAT_EQ(small.GetLength(), 100.0f / 8000.0f);

  // Larger than one piece of the copy: the pieces join seamlessly.
  TToneSource tone(44100, 2, 300000, 440.0);
  TMemDataSource large(tone);
  ASSERT_EQ(large.GetSize(), tone.GetSize());
  std::vector<uint8_t> expected(tone.GetSize()), got(tone.GetSize());
  tone.Read(expected.data(), 0, uint32_t(expected.size()));
  ASSERT_EQ(large.Read(got.data(), 0, uint32_t(got.size())), got.size());
  EXPECT_EQ(expected, got);
}

TEST_F(DataSourceTest, FindSoundFileTriesTheRegisteredExtensionsInOrder) {
  for (const char* file : {"both.ogg", "both.spx", "voice.spx", "odd.mp3.spx", "plain.wav"}) {
    tree.Write(std::string("assets/sfx/") + file, "x");
  }
  BuildAssetMap();
  const std::pair<const char*, const char*> cases[] = {
      {"sfx/both", "sfx/both.ogg"},
      {"sfx/voice", "sfx/voice.spx"},
      {"sfx/odd.mp3", "sfx/odd.mp3.spx"},
      {"sfx/plain.wav", "sfx/plain.wav"},
      {"sfx/voice.spx", "sfx/voice.spx"},
      {"sfx/nothing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FindSoundFile(c.first), TString(c.second)) << c.first;
}

TEST_F(DataSourceTest, BuildDataSourceAppendsAnExtensionWhenTheNameHasNone) {
  std::ifstream in(SoundFixturePath("tone16_mono.spx"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  tree.Write("assets/vo/line.spx", bytes.str());
  tree.Write("assets/vo/other.wav.spx", bytes.str());
  BuildAssetMap();
  EXPECT_EQ(KindOf(BuildDataSource("vo/line", true)), kSpeex);
  EXPECT_EQ(KindOf(BuildDataSource("vo/other.wav", true)), kSpeex);
  EXPECT_EQ(KindOf(BuildDataSource("vo/none", true)), kNone);
}

// A pack changed on disk while a sound streams from it: the stream ends,
// with a log line, instead of faulting the process.
TEST_F(DataSourceTest, AStreamFromAPackCutShortOnDiskEnds) {
  for (const char* file : {"chord_stereo.ogg", "deb_voice8.spx"}) {
    SCOPED_TRACE(file);
    const std::string bytes = SoundFixtureBytes(file);
    tree.MakeFolder("assets");
    const std::string pack = tree.Path("assets/sounds.hvp");
    std::string error;
    ASSERT_TRUE(WritePackFile(pack, {{std::string("sfx/") + file, "", bytes}}, &error)) << error;
    BuildAssetMap();
    TSoundDataSourceHandle source = BuildDataSource(TString("sfx/").Concat(file), true);
    ASSERT_TRUE(source);
    const uint64_t size = source->GetSize();
    std::vector<uint8_t> start(16384);
    ASSERT_EQ(source->Read(start.data(), 0, 16384), 16384u);
    // The entry is the pack's last data: its last quarter goes.
    ASSERT_EQ(truncate(pack.c_str(), off_t(std::filesystem::file_size(pack) - bytes.size() / 4)), 0);
    const size_t left = ReadToEnd(*source).size();
    EXPECT_GT(left, 16384u);
    EXPECT_LT(left, size * 9 / 10);
  }
  EXPECT_EQ(tree.CountLogLines("changed on disk"), 2);
}

// ---- Speex headers ---------------------------------------------------------

std::string ReadFixture(const char* name) {
  std::ifstream in(SoundFixturePath(name), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The fixture with a 32-bit field of its Speex header (at a byte offset
// within the header packet) replaced, the first page's checksum made good.
std::string WithHeaderField(std::string file, int offset, int32_t value) {
  const uint8_t segments = uint8_t(file[26]);
  const size_t headerLength = 27 + segments;
  size_t bodyLength = 0;
  for (int i = 0; i < segments; ++i) bodyLength += uint8_t(file[27 + i]);
  for (int i = 0; i < 4; ++i) file[headerLength + offset + i] = char(uint32_t(value) >> (8 * i));
  ogg_page page;
  page.header = reinterpret_cast<unsigned char*>(&file[0]);
  page.header_len = long(headerLength);
  page.body = reinterpret_cast<unsigned char*>(&file[headerLength]);
  page.body_len = long(bodyLength);
  ogg_page_checksum_set(&page);
  return file;
}

TEST_F(DataSourceTest, SpeexHeadersOutOfBoundsFailWithALogLine) {
  const std::string original = ReadFixture("tone16_mono.spx");
  struct {
    int offset;
    int32_t value;
    bool opens;
  } cases[] = {
      {48, 3, false},        // channels
      {48, 0, false},
      {64, 11, false},       // frames per packet
      {64, 0, true},         // 0 counts as 1
      {64, -1, false},
      {36, 0, false},        // rate
      {36, 1 << 30, false},
      {40, 3, false},        // mode
      {28, 2, false},        // version id
      {44, 9, false},        // bit-stream version
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field at " << c.offset << " = " << c.value);
    tree.Write("bad.spx", WithHeaderField(original, c.offset, c.value));
    TSpeexDataSource source;
    EXPECT_EQ(source.Open("::bad.spx"), c.opens);
    if (c.opens) {
      EXPECT_GT(ReadToEnd(source).size(), 40000u);
    }
  }
  EXPECT_GE(tree.CountLogLines("unusable header"), 5);
  EXPECT_EQ(tree.CountLogLines("newer version of Speex"), 1);
}

// A streamed file rewritten on disk while it plays, then started over from
// the top: the instances playing it were made from the format it was opened
// with, so that format and the size stay; a header that now states another
// format ends the sound with a log line.
TEST_F(DataSourceTest, ASpeexSourceStartedOverKeepsWhatItWasOpenedWith) {
  const std::string original = ReadFixture("tone16_mono.spx");
  struct {
    int offset;
    int32_t value;
    bool plays;
  } cases[] = {
      {48, 2, false},     // channels
      {36, 8000, false},  // rate
      {64, 3, true},      // frames per packet: more than the packets hold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field at " << c.offset << " = " << c.value);
    tree.Write("line.spx", original);
    TSpeexDataSource source;
    ASSERT_TRUE(source.Open("::line.spx"));
    const std::vector<uint8_t> once = ReadToEnd(source);
    ASSERT_EQ(once.size(), 48000u);
    tree.Write("line.spx", WithHeaderField(original, c.offset, c.value));
    const std::vector<uint8_t> again = ReadToEnd(source);
    EXPECT_EQ(source.GetChannels(), 1u);
    EXPECT_EQ(source.GetSampleRate(), 16000u);
    EXPECT_EQ(source.GetSize(), 48000u);
    if (c.plays) {
      EXPECT_TRUE(again == once);
    } else {
      EXPECT_TRUE(again.empty());
    }
  }
  EXPECT_EQ(tree.CountLogLines("changed since it was opened"), 2);
}

// A header that states more frames per packet than the packets hold: the
// source decodes what each packet holds, as if the header had said so.
TEST_F(DataSourceTest, AHeaderThatOverstatesTheFramesPerPacketPlaysWhatThePacketsHold) {
  struct {
    const char* file;
    int32_t stated;  // the packets hold 1, or 3 in the "_x3" file
  } cases[] = {
      {"deb_voice8.spx", 2},
      {"deb_voice8.spx", 10},
      {"deb_voice8_x3.spx", 4},
      {"deb_stereo8.spx", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " stating " << c.stated);
    const std::string original = ReadFixture(c.file);
    const std::vector<uint8_t> expected = SpeexReferencePcm(original);
    tree.Write("overstated.spx", WithHeaderField(original, 64, c.stated));
    for (bool streaming : {true, false}) {
      TSoundDataSourceHandle source = BuildDataSource("::overstated.spx", streaming);
      ASSERT_TRUE(source);
      EXPECT_TRUE(ReadToEnd(*source, 7777) == expected) << (streaming ? "streaming" : "in memory");
      // Started over from the top, it plays the same again.
      EXPECT_TRUE(ReadToEnd(*source, 7777) == expected) << (streaming ? "streaming, again" : "in memory, again");
    }
  }
  EXPECT_GE(tree.CountLogLines("its packets hold"), 4);
}

TEST(SpeexHeaderPacketTest, WaveSizeIsReadWithinThePacket) {
  struct {
    const char* text;
    long bytes;
    TWaveSizeText result;
    uint64_t size;
  } cases[] = {
      {"WAVESIZE:48000", 14, kWaveSizeValid, 48000},
      {"WAVESIZE: 12abc", 15, kWaveSizeValid, 12},
      {"WAVESIZE:12345", 11, kWaveSizeValid, 12},  // the digits past the packet are not read
      {"WAVESIZE:0", 10, kWaveSizeInvalid, 0},
      {"WAVESIZE:-5", 11, kWaveSizeInvalid, 0},
      {"WAVESIZE:", 9, kWaveSizeInvalid, 0},
      {"WAVESIZE:99999999999", 20, kWaveSizeInvalid, 0},
      {"WAVESIZ", 7, kNoWaveSize, 0},
      {"TITLE:x", 7, kNoWaveSize, 0},
  };
  for (const auto& c : cases) {
    uint64_t size = 0;
    EXPECT_EQ(ParseWaveSizePacket(reinterpret_cast<const uint8_t*>(c.text), c.bytes, &size), c.result) << c.text;
    if (c.result == kWaveSizeValid) {
      EXPECT_EQ(size, c.size) << c.text;
    }
  }
  TSpeexStreamHeader header;
  EXPECT_FALSE(ParseSpeexHeaderPacket(reinterpret_cast<const uint8_t*>("Speex   "), 8, &header));
}

}  // namespace
}  // namespace TL50
