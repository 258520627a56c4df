// Sound windows on the mixer core: the style keys, loops, volume groups,
// the fade-out at destruction, a new play replacing a looping one, and the
// script functions "PauseSound" and "SetSoundPosition".
#include "game/windows/quill_sound.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/sound/data_source_registry.h"
#include "core/sound/sound.h"
#include "core/sound/sound_manager.h"
#include "game/windows/sound_control.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/core/window/window_test_support.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

// Sample rate of every test tone. The builder's default length of kRate / 10 is 4410 frames, a
// tenth of a second, and the expected seek offset below is derived from it.
constexpr uint32_t kRate = 44100;

// A tone that notes where each read starts.
class TRecordingTone : public TToneSource {
 public:
  // A mono 440 Hz tone. Its length is the builder's frames value at the moment Build runs.
  explicit TRecordingTone(uint32_t frames) : TToneSource(kRate, 1, frames, 440.0) {}
  // Records the offset before delegating. A read at offset 0 marks a play from the start, and the
  // first read after a seek shows where it landed.
  uint32_t Read(void* destination, uint32_t offset, uint32_t count) override {
    offsets.push_back(offset);
    return TToneSource::Read(destination, offset, count);
  }
  // Only ever appended to here; tests clear it to watch later reads only.
  std::vector<uint32_t> offsets;
};

// Makes ".tone" files into tones of a fixed length (their bytes are not read).
class TToneBuilder : public TSoundDataSourceBuilder {
 public:
  // Ignores both the name and the flag. Each call makes a new tone of the current frames value, so
  // changing frames affects only windows made afterwards. The shared_ptr kept in sources lets
  // tests inspect the tone.
  TSoundDataSourceHandle Build(const TString&, bool) override {
    auto source = std::make_shared<TRecordingTone>(frames);
    sources.push_back(source);
    return source;
  }
  uint32_t frames = kRate / 10;
  std::vector<std::shared_ptr<TRecordingTone>> sources;
};

class QuillSoundTest : public WindowFixture {
 protected:
  // The script must exist before the "Sound" window type is registered. The files get a few bytes
  // so the file layer finds them, though the builder never reads them. The sound control singleton
  // is made last.
  void SetUp() override {
    WindowFixture::SetUp();
    MakeScript();
    script_->RegisterWindowType("Sound", &TQuillSound::Create);
    RegisterDataSourceBuilder("tone", &builder_);
    for (const char* name : {"music.tone", "long.tone"}) std::ofstream(mFolder / name) << "tone";
    dialog_ = Push("dialog", TRect(0, 0, 640, 480));
    TSoundControl::CreateInstance();
  }
  // The sound control goes before the window fixture tears down. The builder is unregistered last,
  // with nullptr.
  void TearDown() override {
    TSoundControl::DestroyInstance();
    WindowFixture::TearDown();
    RegisterDataSourceBuilder("tone", nullptr);
  }

  // The file's name for the engine's file layer.
  std::string File(const char* name) const { return "::" + (mFolder / name).string(); }

  // Makes the sound window of the fields; the one found by the name.
  TQuillSound* Make(const std::string& fields, const char* name) {
    Run("MakeDialog{ Sound{ " + fields + " } }");
    return WindowCast<TQuillSound>(dialog_->FindWindow(name, -1));
  }

  // Device periods with a service pass after each; the loudest sample.
  int Pump(int periods) {
    // Each period mixes one device buffer, takes its peak, runs a service pass for fades and
    // endings, then moves the fake clock 23. A return of 0 means every period was silent.
    int peak = 0;
    for (int i = 0; i < periods; ++i) {
      peak = std::max(peak, Peak(device_.Mix()));
      device_.manager->ServiceInstances();
      device_.Time().Advance(23);
    }
    return peak;
  }

  // Reads that started at the source's beginning.
  static int Starts(const TRecordingTone& tone) {
    // A file that plays n times shows n reads starting at offset 0.
    return int(std::count(tone.offsets.begin(), tone.offsets.end(), 0u));
  }

  TToneBuilder builder_;
  TMixerSoundManager device_;
  TModalWindow* dialog_ = nullptr;
};

// The table ties soundtype to group: music is 1, voiceover 2, and soundfx, ambience and the empty
// type are all 0.
TEST_F(QuillSoundTest, NamesGroupsAndAMissingFile) {
  // A relative path loses its folders and its extension and gets "_sound". A name with neither
  // only gets the suffix. The leading-slash path keeps its folders and loses only the extension.
  EXPECT_STREQ(TQuillSound::NameFromFile("folder/sub/name.ogg").CStr(), "name_sound");
  EXPECT_STREQ(TQuillSound::NameFromFile("plain").CStr(), "plain_sound");
  EXPECT_STREQ(TQuillSound::NameFromFile("/abs/x.ogg").CStr(), "/abs/x_sound");

  const struct {
    const char* type;
    int32_t group;
  } rows[] = {{"soundfx", 0}, {"music", 1}, {"voiceover", 2}, {"ambience", 0}, {"", 0}};
  for (const auto& row : rows) {
    const std::string name = std::string("s_") + row.type;
    TQuillSound* window =
        Make("name = '" + name + "', filename = '" + File("music.tone") + "', soundtype = '" + row.type + "'",
             name.c_str());
    ASSERT_NE(window, nullptr) << row.type;
    ASSERT_TRUE(window->GetSoundInstance()) << row.type;
    EXPECT_EQ(window->GetSoundInstance()->GetGroup(), row.group) << row.type;
    EXPECT_TRUE(window->IsPlaying());
  }

  // A name without its extension finds the file, as sound names do.
  TQuillSound* bare = Make("name = 'bare', filename = '" + File("music") + "'", "bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->GetSoundInstance());

  // With no name field, the window is found under NameFromFile's name. The file is absent, so the
  // window exists but has no instance and is not playing.
  TQuillSound* missing = Make("filename = '" + File("nothing.tone") + "'", "nothing_sound");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->GetSoundInstance());
  EXPECT_FALSE(missing->IsPlaying());
}

// numloops 0 and 1 both give one play and 3 gives three. loopuntilexit = false lets numloops
// decide, and fadeintime = 0 keeps the start at full volume.
TEST_F(QuillSoundTest, NumLoopsPlaysTheFileThatManyTimes) {
  const struct {
    int loops;
    int plays;
  } rows[] = {{0, 1}, {1, 1}, {3, 3}};
  for (const auto& row : rows) {
    // Cleared so that index 0 is this row's tone.
    builder_.sources.clear();
    const std::string name = "loops" + std::to_string(row.loops);
    TQuillSound* window = Make("name = '" + name + "', filename = '" + File("music.tone") +
                                   "', loopuntilexit = false, fadeintime = 0, numloops = " + std::to_string(row.loops),
                               name.c_str());
    ASSERT_TRUE(window != nullptr && window->GetSoundInstance());
    TSoundInstanceHandle instance = window->GetSoundInstance();
    // At most 200 periods of 23. Three plays of a 0.1 s tone need about 14.
    for (int i = 0; i < 200 && !instance->IsDonePlaying(); ++i) Pump(1);
    EXPECT_TRUE(instance->IsDonePlaying()) << row.loops;
    // Repeats reread the one source; no second source is built.
    ASSERT_EQ(builder_.sources.size(), 1u);
    EXPECT_EQ(Starts(*builder_.sources[0]), row.plays) << row.loops;
  }
}

TEST_F(QuillSoundTest, ScriptFunctionsPauseAndSeekTheNamedWindowsSound) {
  // Four seconds, so a seek to 2.7 stays inside the tone.
  builder_.frames = kRate * 4;
  TQuillSound* window = Make("name = 'speech', filename = '" + File("long.tone") + "', fadeintime = 0", "speech");
  ASSERT_TRUE(window != nullptr && window->GetSoundInstance());
  Pump(3);
  TRecordingTone& tone = *builder_.sources.back();
  // Cleared after warm-up so the first read recorded is the one after the seek.
  tone.offsets.clear();
  Run("SetSoundPosition('speech', 2.7)");
  for (int i = 0; i < 200 && tone.offsets.empty(); ++i) Pump(1);  // until the next refill
  ASSERT_FALSE(tone.offsets.empty());
  // 2 * 44100 * 2 = 176400. The 0.7 is dropped before the offset is computed.
  EXPECT_EQ(tone.offsets.front(), 2u * kRate * 2u) << "whole seconds: 2, not 2.7";

  Run("PauseSound('speech', true)");
  EXPECT_TRUE(window->GetSoundInstance()->IsPaused());
  // The first three periods let already-mixed audio drain; the next two must be fully silent.
  Pump(3);
  EXPECT_EQ(Pump(2), 0);
  Run("PauseSound('speech', false)");
  EXPECT_FALSE(window->GetSoundInstance()->IsPaused());

  // A window made stopped has no sound to pause; empty and unknown names
  // and other windows do nothing.
  TQuillSound* stopped = Make("name = 'quiet', filename = '" + File("long.tone") + "', stopped = true", "quiet");
  ASSERT_NE(stopped, nullptr);
  // None of these may touch 'speech': a stopped window without an instance, an empty name, an
  // unknown name and a non-sound window.
  Run("PauseSound('quiet', true) PauseSound('', true) PauseSound('nobody', true) PauseSound('dialog', true)"
      " SetSoundPosition('quiet', 1)");
  EXPECT_FALSE(stopped->GetSoundInstance());
  EXPECT_FALSE(window->GetSoundInstance()->IsPaused());
}

TEST_F(QuillSoundTest, DestroyingTheWindowFadesItsSoundOut) {
  TQuillSound* window = Make("name = 'music', filename = '" + File("music.tone") +
                                 "', soundtype = 'music', fadeintime = 0, fadeouttime = 300",
                             "music");
  ASSERT_TRUE(window != nullptr && window->GetSoundInstance());
  TSoundInstanceHandle instance = window->GetSoundInstance();
  // The peak at full volume, the reference for the fade below.
  const int full = Pump(4);
  // Detach, queue for destruction, then run the queue. The test's handle keeps the instance
  // reachable after the window is gone.
  dialog_->RemoveChild(window);
  manager_->SafeDestroyWindow(window);
  manager_->DestroyPendingWindows();
  EXPECT_FALSE(instance->IsDonePlaying()) << "still fading";
  // After 46 of the 300 fade-out, the peak is still above a quarter of full.
  EXPECT_GT(Pump(2), full / 4);
  // 20 periods of 23 make 460, well past 300.
  Pump(20);  // past 300 ms
  EXPECT_TRUE(instance->IsDonePlaying());
}

TEST_F(QuillSoundTest, ANewPlayFadesOutTheLoopingSoundItReplaces) {
  TQuillSound* window =
      Make("name = 'music', filename = '" + File("music.tone") + "', fadeintime = 0, fadeouttime = 100", "music");
  ASSERT_TRUE(window != nullptr && window->GetSoundInstance());
  TSoundInstanceHandle looping = window->GetSoundInstance();
  // Without numloops, a window loops by default.
  EXPECT_TRUE(looping->IsLooping());
  Pump(3);
  // The new play gets a new instance, and the replaced looping one must end within 10 periods
  // (230), past its fadeouttime of 100.
  window->PlayFile(TString(File("long.tone").c_str()), 1.0f, 0, 100, 1, "soundfx");
  ASSERT_NE(window->GetSoundInstance(), looping);
  Pump(10);
  EXPECT_TRUE(looping->IsDonePlaying());
  EXPECT_FALSE(window->GetSoundInstance()->IsLooping());

  // Stop clears IsPlaying at once; the instance only reports done after the next service pass.
  window->Stop();
  EXPECT_FALSE(window->IsPlaying());
  Pump(1);
  EXPECT_TRUE(window->GetSoundInstance()->IsDonePlaying());
}

}  // namespace
}  // namespace TL50
