#include "platform/audio/WaveOutput.h"

#include <SDL.h>

namespace velto::platform {
namespace {

// Error numbers of our own for what SDL reports only as text.
constexpr int kNoAudioSystem = 1;
constexpr int kNoDevice = 2;
constexpr int kNotOpen = 3;
constexpr int kBadRate = 4;

SDL_AudioDeviceID device = 0;

}  // namespace

int OpenWaveOutput(int sampleRate) {
  if (sampleRate <= 0 || sampleRate > 384000) return kBadRate;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kNoAudioSystem;
  CloseWaveOutput();
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // samples are queued, no callback
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  return device != 0 ? 0 : kNoDevice;
}

int CloseWaveOutput() {
  if (device == 0) return kNotOpen;
  SDL_CloseAudioDevice(device);
  device = 0;
  return 0;
}

bool WaveOutputIsOpen() { return device != 0; }

bool QueueWaveOutput(const void* samples, std::uint32_t bytes) {
  if (device == 0 || samples == nullptr) return false;
  if (SDL_QueueAudio(device, samples, bytes) != 0) return false;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

bool WaveOutputBusy() { return WaveOutputQueuedBytes() > 0; }

std::uint32_t WaveOutputQueuedBytes() { return device != 0 ? SDL_GetQueuedAudioSize(device) : 0; }

void ResetWaveOutput() {
  if (device == 0) return;
  SDL_PauseAudioDevice(device, 1);
  SDL_ClearQueuedAudio(device);
}

}  // namespace velto::platform
