// SDL audio output: the device, its callback and the device names.
#include "platform/audio/SdlAudio.h"

#include <SDL.h>

#include "platform/audio/AlsaPcm.h"

namespace velto::platform {
namespace {

// SDL's audio looks for devices through ALSA, which would print its failed
// look-ups to standard error.
int InitSdlAudio() {
  QuietAlsaMessages();
  return SDL_InitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

bool SdlAudioOutput::Open(const std::string& device, int rate, int frames, SdlAudioFill fill, void* context,
                          std::string& error) {
  // Closing first gives back the hold on SDL's audio that an open device keeps, so a second Open
  // never counts it twice.
  Close();
  if (InitSdlAudio() != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 2;
  wanted.samples = static_cast<Uint16>(frames);
  wanted.callback = OnAudio;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  // Both are set before the device exists, since OnAudio reads them on SDL's thread.
  fill_ = fill;
  context_ = context;
  // Only the frequency may come back changed, so Rate() can differ from the rate asked for; SDL
  // converts the rest, which keeps OnAudio's frames at two 16-bit samples.
  device_ = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 0, &wanted, &got,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = got.freq;
  bufferFrames_ = got.samples;
  return true;
}

void SdlAudioOutput::Play(bool on) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, on ? 0 : 1);
}

void SdlAudioOutput::Close() {
  // An open device and a hold on SDL's audio go together, so this test keeps each quit paired with
  // one start and lets Close be repeated, as the destructor does.
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::OnAudio(void* self, std::uint8_t* stream, int bytes) {
  auto& me = *static_cast<SdlAudioOutput*>(self);
  if (me.fill_ == nullptr) {
    SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  // A frame is two channels of two bytes: 4096 bytes make 1024 frames.
  me.fill_(me.context_, reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

bool SdlAudioOutputNames(std::vector<std::string>& names) {
  names.clear();
  if (InitSdlAudio() != 0) return false;
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    // Unnamed devices are skipped, so a position in `names` need not be SDL's device index.
    if (name != nullptr) names.emplace_back(name);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return true;
}

std::string SdlAudioDriverName() {
  if (InitSdlAudio() != 0) return {};
  const char* name = SDL_GetCurrentAudioDriver();
  // Copied before the quit, as the text belongs to SDL.
  std::string driver = name != nullptr ? name : "";
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return driver;
}

}  // namespace velto::platform
