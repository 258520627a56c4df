/*
 * A window that owns one sound instance. Init or PlayFile store the settings, and Play looks up
 * the file, loads it in the volume group for its sound type and starts an instance. Stop kills the
 * instance at once; the destructor kills it with the fade-out time. The group travels as a
 * "?group=N" suffix on the loaded name.
 */
#include "game/windows/quill_sound.h"

#include "core/sound/data_source_registry.h"
#include "core/sound/sound.h"
#include "core/window/window_style.h"

namespace TL50 {

TQuillSound::TQuillSound() = default;

TWindow* TQuillSound::Create() { return new TQuillSound(); }

const void* TQuillSound::GetClassId() { return reinterpret_cast<const void*>(&TQuillSound::Create); }

TQuillSound::~TQuillSound() {
  if (mInstance) mInstance->Kill(mFadeOut);
}

int32_t TQuillSound::GroupOfSoundType(const TString& soundType) {
  // Only exact matches count, so "Music" falls through to group 0.
  if (soundType == TString("music")) return 1;
  if (soundType == TString("voiceover")) return 2;
  return 0;
}

TString TQuillSound::NameFromFile(const TString& fileName) {
  const int32_t dot = fileName.FindChar('.');
  // The cut is made at the first '.' anywhere in the path, before any folders are removed.
  TString name = dot >= 0 ? fileName.Substring(0, dot) : fileName;
  // Each pass drops everything up to the first '/': "a/b/c" becomes "b/c", then "c". A '/' at
  // index 0 ends the loop.
  for (int32_t slash = name.FindChar('/'); slash > 0; slash = name.FindChar('/')) {
    name = name.Substring(slash + 1, -1);
  }
  return name.Concat("_sound");
}

void TQuillSound::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mFileName = style.GetString("filename", "");
  mLoopUntilExit = style.GetBool("loopuntilexit", true);
  mLoops = style.GetInt("numloops", 0);
  mVolume = float(style.GetNumber("volume", 1.0));
  // Milliseconds to seconds: the default 1000 gives 1.0.
  mFadeIn = float(style.GetNumber("fadeintime", 1000.0) / 1000.0);
  mFadeOut = float(style.GetNumber("fadeouttime", 1000.0) / 1000.0);
  mSoundType = style.GetString("soundtype", "soundfx");
  mTag = style.GetString("tag", "");
  // A name given in the style is kept.
  if (GetName().IsEmpty()) SetName(NameFromFile(mFileName));
  if (!style.GetBool("stopped", false)) Play();
}

void TQuillSound::PlayFile(const TString& fileName, float volume, int32_t fadeInMs, int32_t fadeOutMs,
                           int32_t loops, const TString& soundType) {
  mFileName = fileName;
  mVolume = volume;
  mFadeIn = float(fadeInMs) / 1000.0f;
  mFadeOut = float(fadeOutMs) / 1000.0f;
  mLoops = loops;
  mSoundType = soundType;
  mLoopUntilExit = false;
  Play();
}

void TQuillSound::Play() {
  // Sound names may leave the extension out, as everywhere in the sound
  // system.
  if (FindSoundFile(mFileName).IsEmpty()) return;
  // For example, "music" gives "?group=1", which is appended to the file name.
  const TString options = TString::Format("%s%d", "?group=", GroupOfSoundType(mSoundType));
  TSoundHandle sound = LoadSound(TString::Format("%s%s", mFileName.CStr(), options.CStr()), false);
  if (!sound) return;
  // A looping sound would play on, out of reach, until shut-down.
  if (mInstance && mInstance->IsLooping()) {
    mInstance->Kill(mFadeOut);
    mPlaying = false;
  }
  TSoundInstanceHandle instance = sound->Play(mLoopUntilExit, mFadeIn);
  if (!instance) return;
  mInstance = instance;
  mInstance->SetInstanceVolume(mVolume);
  mPlaying = true;
  if (!mLoopUntilExit) {
    // The first play plus mLoops - 1 queued copies make mLoops plays in all; 0 or 1 plays once.
    for (int32_t i = 1; i < mLoops; ++i) mInstance->AddNextSound(sound);
  }
}

void TQuillSound::Stop() {
  if (!mInstance) return;
  mPlaying = false;
  mInstance->Kill(0.0f);
}

}  // namespace TL50
