#include "kernel/system/LessonAudio.h"

#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "platform/audio/WaveOutput.h"

namespace velto {
namespace {

constexpr FourCC kHard = MakeCode("HARD");
constexpr std::int32_t kOpenFailed = 3371;
constexpr std::int32_t kCloseFailed = 3380;

std::int32_t playing = 0;

}  // namespace

bool OpenLessonAudio(std::int32_t sampleRate) {
  const int error = platform::OpenWaveOutput(sampleRate);
  if (error == 0) return true;
  ReportError(0, kHard, kOpenFailed, "Couldn't open audio (%i)", error);
  return false;
}

void CloseLessonAudio() {
  // An output that never opened has already said so; there is nothing to
  // close then.
  if (platform::WaveOutputIsOpen()) {
    const int error = platform::CloseWaveOutput();
    if (error != 0) ReportError(1, kHard, kCloseFailed, "Couldn't close audio (%i)", error);
  }
  playing = 0;
}

void PlayWavBuffer(const void* samples, std::int32_t bytes) {
  // Without an output (its failure was told once when it did not open) a
  // lesson goes on in silence: a box at every caption would hide it.
  if (bytes <= 0 || !platform::WaveOutputIsOpen()) return;
  if (playing != 0 && platform::WaveOutputBusy()) StopWavPlayback();
  // Whole 16-bit samples only.
  const auto whole = static_cast<std::uint32_t>(bytes) & ~std::uint32_t{1};
  if (whole > 0 && platform::QueueWaveOutput(samples, whole)) {
    playing = -1;
  } else {
    Message("Couldn't play WAV");
  }
}

void StopWavPlayback() {
  if (playing == 0) return;
  platform::ResetWaveOutput();
  playing = 0;
}

std::int32_t LessonAudioPlaying() { return playing; }

bool LessonAudioBusy() { return playing != 0 && platform::WaveOutputBusy(); }

}  // namespace velto
