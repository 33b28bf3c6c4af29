#pragma once
// The engine's work given over to a window's offline rendering: the
// composition rendered block by block into a file (MixDown), and the engine
// paused while the GUI thread drives a desk plug-in itself (the sample
// editor's offline processing).
#include <cstdint>
#include <memory>

#include "model/base/MusicalTime.h"

namespace velto {

class OfflineRenderScope;

// While it lives the engine renders for the window alone: the live output
// hands silence to its driver, MIDI output and the desk meters are held,
// the player moves only by RenderOfflineStereo16; all as before once it
// goes.
class OfflineRenderHold {
 public:
  OfflineRenderHold();
  ~OfflineRenderHold();
  OfflineRenderHold(const OfflineRenderHold&) = delete;
  OfflineRenderHold& operator=(const OfflineRenderHold&) = delete;

 private:
  std::unique_ptr<OfflineRenderScope> scope_;
};
// Frames of one offline block (defined with no device open too).
std::int32_t OfflineBlockLength();
// One block of at most `frames` rendered (the hold taken) into `out` as
// 16-bit stereo frames in byte order 'B' or 'L', cut at the sample where
// song position `end` begins.
struct RenderedBlock {
  std::int32_t frames = 0;
  bool reachedEnd = false;  // `end` reached, or the player stopped
};
RenderedBlock RenderOfflineStereo16(std::int32_t frames, Ticks end, std::uint8_t* out, char byteOrder);
// Where the offline render stands.
Ticks OfflineRenderPosition();

// Stops the engine, the timer's period kept, so that no block renders
// while the GUI thread drives a desk plug-in; true when it was running.
bool PauseEngineForOffline();
// Starts it again when it was running before the pause.
void ResumeEngineAfterOffline(bool wasRunning);

}  // namespace velto
