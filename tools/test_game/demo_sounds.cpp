/*
 * Holds the demo's music instance and click sound between StartDemoSounds and StopDemoSounds. A
 * missing click makes PlayDemoClick do nothing. ToggleDemoMute switches the master volume between
 * 0 and 1.
 */
#include "tools/test_game/demo_sounds.h"

#include "core/base/debug_log.h"
#include "core/sound/sound.h"
#include "core/sound/sound_instance.h"
#include "core/sound/sound_manager.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

TSoundInstanceHandle gMusic;
TSoundHandle gClick;

}  // namespace

void StartDemoSounds() {
  // Short effects are decoded into memory once; music streams.
  gClick = LoadSound("audio/sfx/click?inmemory", false);
  TSoundHandle music = LoadSound("audio/music/menu?group=1", true);
  // The music plays looped at volume 1; a failed load leaves gMusic empty, which is logged.
  gMusic = music ? music->Play(true, 1.0f) : nullptr;
  if (!gMusic) WriteLogLine(TString("trellis-demo: no menu music to play"));
}

void PlayDemoClick() {
  if (gClick) gClick->Play();
}

float ToggleDemoMute() {
  TSoundManager* manager = GetSoundManager();
  if (manager == nullptr) return 0.0f;
  // Any volume above zero reported for group -1 mutes; otherwise full volume is restored.
  const float volume = manager->GetGroupVolume(-1) > 0.0f ? 0.0f : 1.0f;
  manager->SetMasterVolume(volume);
  WriteLogLine(TString::Format("trellis-demo: master volume %.0f", double(volume)));
  return volume;
}

void StopDemoSounds() {
  // A zero time stops the music at once before the handle is dropped.
  if (gMusic) gMusic->Kill(0.0f);
  gMusic.reset();
  gClick.reset();
}

}  // namespace TrellisDemo
