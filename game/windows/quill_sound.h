// The sound window (window type "Sound"): an invisible window that plays one
// sound file while it exists. Screen and room scripts place it in their
// layouts for music, ambience, effects and speech; destroying the window
// fades its sound out. The sound type picks the volume group: "soundfx" 0,
// "music" 1, "voiceover" 2, anything else 0.
//
// Style keys: "filename", "tag", "loopuntilexit" (true), "numloops" (0),
// "volume" (1.0), "fadeintime" and "fadeouttime" (ms, 1000 each),
// "soundtype" ("soundfx"), "stopped" (false: play at once). A window
// without a name is named after its file: "folder/sub/name.ogg" gives
// "name_sound".
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "core/sound/sound_instance.h"
#include "core/window/window.h"

namespace TL50 {

class TQuillSound : public TWindow {
 public:
  // Empty texts, no instance, not playing.
  TQuillSound();

  // The creator of the "Sound" window type.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TQuillSound"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  // Kills the sound with the fade-out time: it fades after the window is
  // gone.
  ~TQuillSound() override;

  // Reads the style keys, names the window after its file when it has no
  // name, and plays unless "stopped".
  void Init(TWindowStyle& style) override;

  // Plays the file in this window: stores the values (no longer looping
  // until exit; the times in ms) and plays. The sound type is a text as in
  // the style ("soundfx", "music", "voiceover").
  virtual void PlayFile(const TString& fileName, float volume, int32_t fadeInMs, int32_t fadeOutMs,
                        int32_t loops, const TString& soundType);

  // Starts the file (nothing when it does not exist, with or without one
  // of the sound extensions): looping until
  // stopped, or played "numloops" times in a row. A looping sound this
  // window still holds is faded out first.
  void Play();
  // Stops at once (no fade); the instance handle stays.
  void Stop();

  const TString& GetFileName() const { return mFileName; }
  const TString& GetTag() const { return mTag; }
  const TString& GetSoundType() const { return mSoundType; }
  TSoundInstanceHandle GetSoundInstance() const { return mInstance; }
  bool IsPlaying() const { return mPlaying; }

  // The volume group of a sound type text.
  static int32_t GroupOfSoundType(const TString& soundType);
  // The window name derived from a file name.
  static TString NameFromFile(const TString& fileName);

 private:
  TString mFileName;
  TString mTag;
  bool mLoopUntilExit = true;
  bool mPlaying = false;
  int32_t mLoops = 0;
  float mVolume = 1.0f;
  float mFadeIn = 1.0f;   // seconds
  float mFadeOut = 1.0f;  // seconds
  TString mSoundType = "soundfx";
  TSoundInstanceHandle mInstance;
};

}  // namespace TL50
