#pragma once
// An SDL audio output of 16-bit stereo frames: SDL's audio thread asks the
// owner's callback for every buffer it plays. Also the names of SDL's
// output devices.
#include <cstdint>
#include <string>
#include <vector>

namespace velto::platform {

// Fills `frames` frames (left, right, little-endian 16-bit) on SDL's audio
// thread; must not allocate, lock or log.
using SdlAudioFill = void (*)(void* context, std::int16_t* frames, int count);

class SdlAudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() { Close(); }
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens `device` (empty: the system's default) at `rate` with buffers of
  // about `frames` frames, paused; false with SDL's reason in `error`.
  bool Open(const std::string& device, int rate, int frames, SdlAudioFill fill, void* context, std::string& error);
  // Starts (true) or pauses SDL's calls.
  void Play(bool on);
  // Stops the calls (waiting for a running one to return) and closes.
  void Close();
  bool IsOpen() const { return device_ != 0; }
  int Rate() const { return rate_; }
  int BufferFrames() const { return bufferFrames_; }

 private:
  static void OnAudio(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  int rate_ = 0;
  int bufferFrames_ = 0;
  SdlAudioFill fill_ = nullptr;
  void* context_ = nullptr;
};

// SDL's output devices by name (the default device is not among them);
// false when SDL's audio cannot start.
bool SdlAudioOutputNames(std::vector<std::string>& names);
// The driver SDL's audio uses ("pulseaudio", "alsa", "dummy" ...); empty
// when it cannot start.
std::string SdlAudioDriverName();

}  // namespace velto::platform
