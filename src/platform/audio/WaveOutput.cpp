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

// The output holds SDL's audio for as long as it is open (SDL counts the
// holders), so each opening finds the driver the system offers then and
// none stays behind after the lesson.
int OpenWaveOutput(int sampleRate) {
  if (sampleRate <= 0 || sampleRate > 384000) return kBadRate;
  CloseWaveOutput();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kNoAudioSystem;
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // samples are queued, no callback
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device != 0) return 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return kNoDevice;
}

int CloseWaveOutput() {
  if (device == 0) return kNotOpen;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
