/*
 * Connects the mixer core to an SDL audio device. Open starts SDL's audio, creates the mixer and
 * opens an output whose callback pulls each period from TSoundMixer::Mix. The destructor closes
 * that output and stops SDL's audio again.
 */
#include "platform/sound/sdl/sdl_sound_device.h"

#include "core/base/debug_log.h"
#include "core/base/device_result_codes.h"

namespace TL50 {

std::shared_ptr<TSdlSoundDevice> TSdlSoundDevice::Open(uint32_t* result) {
  *result = kSoundNoDriver;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    WriteLogLine(TString::Format("TSdlSoundDevice: SDL audio could not start: %s", SDL_GetError()));
    return nullptr;
  }
  std::shared_ptr<TSdlSoundDevice> device(new TSdlSoundDevice());
  device->mMixer = TSoundMixer::Create();
  SDL_AudioSpec wanted;
  SDL_zero(wanted);
  wanted.freq = int(TSoundMixer::kOutputRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = Uint8(TSoundMixer::kOutputChannels);
  wanted.samples = Uint16(kPeriodFrames);
  wanted.callback = &TSdlSoundDevice::Callback;
  // The callback gets the raw mixer. The destructor closes the device before the member mMixer is
  // released, so no callback outlives it.
  wanted.userdata = device->mMixer.get();
  SDL_AudioSpec obtained;
  // With no allowed changes, SDL converts to the wanted format itself, so the obtained spec is not
  // consulted.
  device->mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device->mDevice == 0) {
    WriteLogLine(TString::Format("TSdlSoundDevice: no audio output: %s", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  WriteLogLine(TString::Format("TSdlSoundDevice: audio output through %s", SDL_GetCurrentAudioDriver()));
  // Unpausing starts the callbacks.
  SDL_PauseAudioDevice(device->mDevice, 0);
  *result = kDeviceOk;
  return device;
}

TSdlSoundDevice::~TSdlSoundDevice() {
  // A failed open has already quit the subsystem itself, so only an opened device quits it here.
  if (mDevice != 0) {
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

uint32_t TSdlSoundDevice::CreateSoundBuffer(const TSoundBufferDesc& desc, TSoundBufferHandle* buffer) {
  return mMixer->CreateSoundBuffer(desc, buffer);
}

void TSdlSoundDevice::Callback(void* mixer, Uint8* stream, int bytes) {
  // Four bytes per stereo frame: 4096 bytes make 1024 frames.
  static_cast<TSoundMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                        uint32_t(bytes) / (2 * TSoundMixer::kOutputChannels));
}

}  // namespace TL50
