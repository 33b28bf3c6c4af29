#pragma once
// An ALSA PCM device of 16-bit stereo frames, opened non-blocking with a
// buffer of `periods` periods: written or read a period at a time, the
// device's own position asked when needed. Also the names of the system's
// PCM devices and what ALSA knows about a device's card.
#include <cstdint>
#include <string>
#include <vector>

namespace velto::platform {

enum class PcmStream { Playback, Capture };

class AlsaPcm {
 public:
  AlsaPcm() = default;
  ~AlsaPcm() { Close(); }
  AlsaPcm(const AlsaPcm&) = delete;
  AlsaPcm& operator=(const AlsaPcm&) = delete;

  // 0, or a negative error code (ErrorText explains it). The rate and the
  // period are what the device could come nearest to.
  int Open(const std::string& name, PcmStream stream, unsigned rate, unsigned periodFrames, unsigned periods);
  void Close();
  bool IsOpen() const { return pcm_ != nullptr; }
  unsigned Rate() const { return rate_; }
  unsigned PeriodFrames() const { return periodFrames_; }
  unsigned BufferFrames() const { return bufferFrames_; }

  int Start();
  // Stops at once, dropping what is queued; the device stays prepared.
  int Drop();
  // Frames that can be written (playback) or read (capture) now; a device
  // that ran dry or over is recovered once. Negative: an error.
  long Available();
  // Writes or reads up to `frames` frames without waiting; the frames done
  // or a negative error code.
  long Write(const std::int16_t* frames, unsigned long count);
  long Read(std::int16_t* frames, unsigned long count);
  // Frames queued between the program and the speaker (playback).
  long Delay();
  // The card's name and driver, for the log ("" when ALSA has none).
  std::string CardInfo() const;

  static std::string ErrorText(int code);

 private:
  void* pcm_ = nullptr;
  PcmStream stream_ = PcmStream::Playback;
  unsigned rate_ = 0;
  unsigned periodFrames_ = 0;
  unsigned bufferFrames_ = 0;
};

// The PCM devices ALSA lists for the direction ("default", "null",
// "hw:CARD=...", ...), at most `limit`.
std::vector<std::string> AlsaPcmNames(PcmStream stream, std::size_t limit);

// True when error code `code` means the device has gone.
bool AlsaDeviceGone(int code);
// ALSA prints every failed look-up of a device to standard error (eight
// lines at each start on a machine without a sound card); the program
// reports what matters itself. Also for the ALSA that SDL's audio uses.
void QuietAlsaMessages();

}  // namespace velto::platform
