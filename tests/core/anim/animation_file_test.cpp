/*
 * Checks that animation descriptions load into TAnimatedTextureData from two forms: XML through
 * ReadAnimationXml, and chunked bytes through ReadAnimationBinary. Each test writes a file through
 * the AnimTest fixture, reads it back, and compares names, frame rectangles, registration points,
 * transforms, anchors, timelines and script text. Any broken input must make the reader return
 * false and log exactly one line naming the file. TAnmWriter builds the chunked bytes field by
 * field, so a test can cut or corrupt them at exact byte offsets. The last test reads one
 * generated sheet in both forms and requires matching frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/anim/animation_file.h"
#include "core/file/xml_file.h"
#include "tests/core/anim/anim_test_support.h"

namespace TL50 {
namespace {

// Wraps the given frames in a full seq document whose img element carries the 64x32 image and the
// mask the first test checks. rest goes after the framelist, which is where timelines and scripts
// are placed.
std::string Sequence(const std::string& frames, const std::string& rest = "") {
  return "<seq name='walker' source='walker.psd'><img name='sheet.png' w='64' h='32' mask='m.png'/>"
         "<framelist>" + frames + "</framelist>" + rest + "</seq>";
}

using AnimationFileTest = AnimTest;

TEST_F(AnimationFileTest, FramesInheritRegistrationPointsAndTransforms) {
  Write("anims/walker.xml",
        Sequence("<frame x='10' y='20' w='30' h='40' regx='3' regy='4' xform='1 0.5 2' alpha=''/>"
                 "<frame x='1' y='1' w='50' h='8' alpha='0.25'>"
                 "<anchor name='hand' x='7' y='-2'/><anchor name='foot' x='1' y='9'/></frame>"
                 "<frame w='5' h='45' regx='9' xform='2 0 0 2 5 6'/>"));
  TAnimatedTextureData data("anims/walker.xml");
  ASSERT_TRUE(ReadAnimationXml(data, "anims/walker.xml", false));
  EXPECT_STREQ(data.name.CStr(), "walker");
  EXPECT_STREQ(data.source.CStr(), "walker.psd");
  EXPECT_STREQ(data.imageName.CStr(), "sheet.png");
  EXPECT_STREQ(data.maskName.CStr(), "m.png");
  EXPECT_EQ(data.imageWidth, 64);
  ASSERT_EQ(data.GetFrameCount(), 3);
  // The maxima run over all frames: the widest is the second frame (50) and the tallest is the
  // third (45, against 40 for the first).
  EXPECT_EQ(data.maxFrameWidth, 50);
  EXPECT_EQ(data.maxFrameHeight, 45);

  const TAnimationFrame& first = data.frames[0];
  // Rectangle edges are position plus size: right is 10+30=40 and bottom is 20+40=60.
  EXPECT_EQ(first.GetRect().right, 40);
  EXPECT_EQ(first.GetRect().bottom, 60);
  EXPECT_FLOAT_EQ(first.alpha, 1.0f);  // empty alpha reads 1
  // Three numbers set a, b, c; d, e, f keep their defaults.
  const float expected[6] = {1.0f, 0.5f, 2.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(first.transform[i], expected[i]) << i;

  const TAnimationFrame& second = data.frames[1];
  // The second frame gives no regx, regy or xform, so it takes all three from the frame before it.
  EXPECT_EQ(second.regx, 3);  // inherited
  EXPECT_EQ(second.regy, 4);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(second.transform[i], expected[i]) << i;
  EXPECT_FLOAT_EQ(second.alpha, 0.25f);
  ASSERT_EQ(second.anchors.size(), 2u);
  EXPECT_STREQ(second.anchors[0].name.CStr(), "hand");
  EXPECT_EQ(second.anchors[0].y, -2);

  const TAnimationFrame& third = data.frames[2];
  // Giving regx alone starts afresh, so regy falls back to 0 rather than the 4 carried through the
  // second frame.
  EXPECT_EQ(third.regx, 9);
  EXPECT_EQ(third.regy, 0);  // "regx" without "regy"
  // Six numbers fill all of a to f, so the fifth slot holds 5.
  EXPECT_FLOAT_EQ(third.transform[4], 5.0f);
  EXPECT_TRUE(third.HasTransform());
}

// On the first frame there is nothing to inherit, so the registration point is zero and there is
// no transform.
TEST_F(AnimationFileTest, FirstFrameWithoutRegistrationOrTransformGetsNone) {
  Write("a.xml", Sequence("<frame w='4' h='4'/>"));
  TAnimatedTextureData data("a.xml");
  ASSERT_TRUE(ReadAnimationXml(data, "a.xml", false));
  EXPECT_EQ(data.frames[0].regx, 0);
  EXPECT_FALSE(data.frames[0].HasTransform());
}

TEST_F(AnimationFileTest, TimelinesReplaceByNameAndDefaultToMain) {
  Write("two.xml", Sequence("<frame w='4' h='4'/>",
                            "<timeline name='walk'><keyframe frame='1'/></timeline>"
                            "<timeline name='walk'><keyframe frame='1'/><keyframe frame='1'/></timeline>"
                            "<timeline><keyframe frame='1'/></timeline>"));
  TAnimatedTextureData data("two.xml");
  ASSERT_TRUE(ReadAnimationXml(data, "two.xml", false));
  // Two names remain: 'walk', where the later definition replaced the earlier one, and 'main',
  // given to the unnamed timeline.
  ASSERT_EQ(data.timelines.size(), 2u);
  EXPECT_EQ(data.timelines["walk"]->GetKeyFrames().size(), 2u);  // the second wins
  EXPECT_TRUE(data.timelines.count("main"));                    // a timeline without a name

  // With no timeline element the reader builds 'main' itself, one keyframe per frame in order,
  // with a 50 ms default frame time.
  Write("plain.xml", Sequence("<frame w='4' h='4'/><frame w='4' h='4'/><frame w='4' h='4'/>"));
  TAnimatedTextureData plain("plain.xml");
  ASSERT_TRUE(ReadAnimationXml(plain, "plain.xml", false));
  ASSERT_EQ(plain.timelines.size(), 1u);
  const TKeyFramedAnimationHandle& main = plain.timelines["main"];
  EXPECT_EQ(main->GetDefaultFrameTime(), 50);
  ASSERT_EQ(main->GetKeyFrames().size(), 3u);
  // Keyframe frame indices are zero-based, so the third frame is index 2.
  EXPECT_EQ(main->GetKeyFrames()[2].frame, 2);
  EXPECT_EQ(main->GetKeyFrames()[2].kind, kKeyFrameShowFrame);
  EXPECT_EQ(main->GetKeyFrameDuration(main->GetKeyFrames()[2], kKeyFrameTimeDefault), 50);
  EXPECT_FLOAT_EQ(main->GetDuration(), 0.0f);  // not computed for the default timeline
}

// Script text comes from either the luascript attribute or the element text, and is kept only when
// the last argument is true.
TEST_F(AnimationFileTest, OldScriptIsKeptOnlyWhenAsked) {
  Write("s.xml", Sequence("<frame w='4' h='4'/>", "<script luascript='print(1)'/>"));
  Write("t.xml", Sequence("<frame w='4' h='4'/>", "<script>print(2)</script>"));
  TAnimatedTextureData ignored("s.xml");
  ASSERT_TRUE(ReadAnimationXml(ignored, "s.xml", false));
  EXPECT_TRUE(ignored.scriptText.IsEmpty());
  TAnimatedTextureData attribute("s.xml");
  ASSERT_TRUE(ReadAnimationXml(attribute, "s.xml", true));
  EXPECT_STREQ(attribute.scriptText.CStr(), "print(1)");
  TAnimatedTextureData text("t.xml");
  ASSERT_TRUE(ReadAnimationXml(text, "t.xml", true));
  EXPECT_STREQ(text.scriptText.CStr(), "print(2)");
}

TEST_F(AnimationFileTest, BrokenFilesFailWithTheirNameInTheLog) {
  struct Case {
    std::string text;
    const char* message;
  };
  std::string deep;
  // Opens one more level than kMaxXmlDepth allows. The tags are left unclosed, but the depth
  // message is the one expected.
  for (int i = 0; i <= kMaxXmlDepth; ++i) deep += "<seq>";
  // In the last two cases the sums overflow 32 bits: 2147483600+100 passes INT32_MAX, and
  // -2147483600 plus -100 goes below INT32_MIN. The second overflowing frame follows a valid one,
  // so frames after the first are checked too.
  const Case cases[] = {
      {"", "could not be read"},
      {"<seq><img/>", "could not be read"},
      {deep, "could not be read: elements nested too deeply (more than 1000 levels)"},
      {"<seq><framelist><frame/></framelist></seq>", "does not contain an img node"},
      {"<seq><img/></seq>", "does not contain a framelist node"},
      {"<seq><img/><framelist/></seq>", "does not contain any frames!"},
      {"<seq><img/><framelist><frame x='2147483600' w='100' h='1'/></framelist></seq>", "reaches past"},
      {"<seq><img/><framelist><frame/><frame y='-2147483600' h='-100' w='1'/></framelist></seq>",
       "reaches past"},
  };
  // File names differ per case and none is a prefix of another, so exactly one line names each
  // file. The messages repeat across cases (three "could not be read", two "reaches past") while
  // the log keeps accumulating, so only a nonzero count is required.
  int index = 0;
  for (const Case& c : cases) {
    const std::string name = "broken" + std::to_string(index++) + ".xml";
    Write(name, c.text);
    TAnimatedTextureData data(name.c_str());
    // Only the first 40 characters are shown on failure, which keeps the deep-nesting case
    // readable.
    const std::string shown = c.text.substr(0, 40);
    EXPECT_FALSE(ReadAnimationXml(data, name.c_str(), false)) << shown;
    EXPECT_EQ(LogLines(("Animation " + name).c_str()), 1) << shown;
    EXPECT_GT(LogLines(c.message), 0) << shown;
  }
}

// The chunked form, written the way the old tools wrote it.
class TAnmWriter {
 public:
  // Appends exactly four bytes of the tag with no terminator.
  TAnmWriter& Tag(const char* tag) {
    bytes.append(tag, 4);
    return *this;
  }
  // Writes least significant byte first, so -1 becomes four 0xFF bytes and 5000 becomes 0x88 0x13
  // 0 0.
  TAnmWriter& Int(int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
    return *this;
  }
  // Stores the float's bit pattern through Int, so it uses the same byte order.
  TAnmWriter& Float(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return Int(bits);
  }
  // A string is a 32-bit length followed by the raw bytes, with no terminator.
  TAnmWriter& String(const std::string& text) {
    Int(static_cast<int32_t>(text.size()));
    bytes += text;
    return *this;
  }
  // ANIM and IMGN of the version.
  TAnmWriter& Head(int32_t version) {
    Tag("ANIM").Int(0).Int(version).String("old").String("old.psd");
    // For version 2 the head is 30 bytes of ANIM and 20 of IMGN, so the length of "old.png" sits
    // at bytes 50 to 53. Version 1 puts four more floats (16 bytes) before it.
    Tag("IMGN").Int(1).Int(2).Int(64).Int(32);
    if (version == 1) Float(0).Float(0).Float(0).Float(0);
    return String("old.png").String("");
  }
  TAnmWriter& Frame(int32_t version, int32_t x, const std::string& name, int32_t anchors) {
    // The first integer is read back as regx (the test checks 5) and the third as x. Version 2
    // adds an alpha float. A leading kNoTransform marks the frame as having no transform. Anchor i
    // is written as x=i, y=-i.
    Int(5).Int(6).Int(x).Int(0).Int(16).Int(8);
    if (version >= 2) Float(0.5f);
    Float(TAnimationFrame::kNoTransform).Float(0).Float(0).Float(0).Float(0).Float(0);
    String(name).Int(anchors);
    for (int32_t i = 0; i < anchors; ++i) Int(i).Int(-i).String("a");
    return *this;
  }

  std::string bytes;
};

TEST_F(AnimationFileTest, ReadsTheChunkedFormByVersion) {
  for (int32_t version : {1, 2}) {
    TAnmWriter anm;
    anm.Head(version).Tag("FRMS").Int(2).Frame(version, 0, "one", 1).Frame(version, 16, "two", 0);
    Write("old.anm", anm.bytes);
    TAnimatedTextureData data("old.anm");
    ASSERT_TRUE(ReadAnimationBinary(data, "old.anm")) << version;
    EXPECT_STREQ(data.imageName.CStr(), "old.png");
    ASSERT_EQ(data.GetFrameCount(), 2);
    EXPECT_EQ(data.frames[1].x, 16);
    EXPECT_EQ(data.frames[0].regx, 5);
    // Version 1 frames carry no alpha, so they read as 1.0.
    EXPECT_FLOAT_EQ(data.frames[0].alpha, version >= 2 ? 0.5f : 1.0f);
    EXPECT_FALSE(data.frames[0].HasTransform());
    ASSERT_EQ(data.frames[0].anchors.size(), 1u);
    EXPECT_STREQ(data.frames[1].name.CStr(), "two");
    EXPECT_TRUE(data.timelines.count("main"));  // no SCRP chunk
  }

  // Unlike the XML form, zero frames are accepted here. A SCRP chunk supplies the script text and
  // stops the default 'main' timeline from being built.
  TAnmWriter scripted;
  scripted.Head(2).Tag("FRMS").Int(0).Tag("SCRP").String("go()");
  Write("scripted.anm", scripted.bytes);
  TAnimatedTextureData data("scripted.anm");
  ASSERT_TRUE(ReadAnimationBinary(data, "scripted.anm"));
  EXPECT_EQ(data.GetFrameCount(), 0);
  EXPECT_STREQ(data.scriptText.CStr(), "go()");
  EXPECT_TRUE(data.timelines.empty());
}

TEST_F(AnimationFileTest, ChunkedLengthsAndCountsAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  auto head = [] { return TAnmWriter().Head(2); };
  // One frame whose anchor count (its last four bytes) cannot fit.
  std::string tooManyAnchors = head().Tag("FRMS").Int(1).Frame(2, 0, "f", 0).bytes;
  // With zero anchors the anchor count is the last four bytes, which are overwritten with 5000.
  tooManyAnchors.replace(tooManyAnchors.size() - 4, 4, TAnmWriter().Int(5000).bytes);
  // "cut inside an integer" keeps 52 of the bytes, stopping two bytes into the length at offset
  // 50. 0x10000000 is 268435456 frames. The last frame needs 2147483640+16=2147483656, which is
  // more than 2147483647.
  const Case cases[] = {
      {"wrong tag", TAnmWriter().Tag("MINA").bytes, "the chunk ANIM is missing"},
      {"negative string", TAnmWriter().Tag("ANIM").Int(0).Int(2).Int(-1).bytes, "a string length of -1"},
      {"string past the end", TAnmWriter().Tag("ANIM").Int(0).Int(2).Int(1000).bytes,
       "a string length of 1000"},
      {"negative frame count", head().Tag("FRMS").Int(-3).bytes, "a count of -3 frames"},
      {"frames past the end", head().Tag("FRMS").Int(0x10000000).bytes, "a count of 268435456 frames"},
      {"anchors past the end", tooManyAnchors, "a count of 5000 anchors"},
      {"cut inside a frame", head().Tag("FRMS").Int(2).Frame(2, 0, "f", 0).bytes, "a count of 2 frames"},
      {"cut inside an integer", head().bytes.substr(0, 52), "ends inside"},
      {"a frame past 2^31", head().Tag("FRMS").Int(1).Frame(2, 2147483640, "far", 0).bytes, "reaches past"},
  };
  // Every message and every file name here is distinct, so each count must be exactly 1.
  int index = 0;
  for (const Case& c : cases) {
    const std::string name = "bad" + std::to_string(index++) + ".anm";
    Write(name, c.bytes);
    TAnimatedTextureData data(name.c_str());
    EXPECT_FALSE(ReadAnimationBinary(data, name.c_str())) << c.what;
    EXPECT_EQ(LogLines(c.message), 1) << c.what;
    EXPECT_EQ(LogLines(("Animation " + name).c_str()), 1) << c.what;
  }
}

TEST_F(AnimationFileTest, TheGeneratedSheetReadsAlikeInBothForms) {
  TAnimatedTextureData xml("sheet.xml");
  TAnimatedTextureData anm("sheet.anm");
  ASSERT_TRUE(ReadAnimationXml(xml, "::" TRELLIS_ANIM_FIXTURE_DIR "/sheet.xml", false));
  ASSERT_TRUE(ReadAnimationBinary(anm, "::" TRELLIS_ANIM_FIXTURE_DIR "/sheet.anm"));
  ASSERT_EQ(xml.GetFrameCount(), 8);
  ASSERT_EQ(anm.GetFrameCount(), 8);
  EXPECT_STREQ(anm.imageName.CStr(), xml.imageName.CStr());
  for (int32_t i = 0; i < 8; ++i) {
    const TAnimationFrame& a = xml.frames[size_t(i)];
    const TAnimationFrame& b = anm.frames[size_t(i)];
    EXPECT_EQ(a.GetRect().left, b.GetRect().left) << i;
    EXPECT_EQ(a.GetRect().right, b.GetRect().right) << i;
    EXPECT_EQ(a.regx, b.regx) << i;
    EXPECT_FLOAT_EQ(a.alpha, b.alpha) << i;
    EXPECT_EQ(a.HasTransform(), b.HasTransform()) << i;
    // Transform values are compared only when the XML frame has a transform.
    for (int k = 0; k < 6 && a.HasTransform(); ++k) EXPECT_FLOAT_EQ(a.transform[k], b.transform[k]) << i;
  }
  // The XML form has its looping timeline; the chunked form the default.
  EXPECT_EQ(xml.timelines["main"]->GetKeyFrames().back().kind, kKeyFrameJump);
  // A resolved jump command reads "index;label", here keyframe 0 labelled top.
  EXPECT_STREQ(xml.timelines["main"]->GetKeyFrames().back().command.CStr(), "0;top");
  // The chunked sheet has no timeline, so its default 'main' has one keyframe per frame.
  EXPECT_EQ(anm.timelines["main"]->GetKeyFrames().size(), 8u);
}

}  // namespace
}  // namespace TL50
