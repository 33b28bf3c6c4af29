#pragma once
// Rendering without the audio device: the GUI thread steps the player and
// renders the sampler, the instruments and the mixing desk block by block,
// as fast as the processor allows, through the same step the render cycle
// takes for every slice it hands to a device. MixDown renders a composition
// into a file with it; offline processing of waves shares it.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

// The frames of one offline block: the output device's hand-over when one
// is open and shorter than the engine block, otherwise the engine block
// (defined with no device open too).
std::int32_t OfflineBlockFrames();

// While it lives the offline render owns the engine: the output device is
// locked and no render of it is running (it hands silence to its driver),
// MIDI output is held, the desk meters are not fed and the player moves only
// by RenderOfflineBlock. The render starts from a quiet engine (voices
// stopped, effects reset); everything is as before once it goes, and voices
// the render left sounding are stopped so the live output starts clean.
class OfflineRenderScope {
 public:
  OfflineRenderScope();
  ~OfflineRenderScope();
  OfflineRenderScope(const OfflineRenderScope&) = delete;
  OfflineRenderScope& operator=(const OfflineRenderScope&) = delete;
};

// One slice of the engine (the render cycle's and the offline render's):
// the audio-clocked rings emptied, the player stepped by `frames`, the
// engine rendered into the device output pairs. A live slice also hands
// MIDI input to the Keyboard Mapper and stamps its MIDI for the output.
enum class SliceKind { Live, Offline };
void RenderEngineSlice(std::int32_t frames, SliceKind kind);

// Renders one offline block of `frames` (OfflineRenderScope held) and
// answers the frames that lie before song position `end`: all of them
// unless the block reaches `end`, then the sample offset at which `end`
// begins, so a render ends exactly on it.
struct OfflineBlock {
  std::int32_t frames = 0;
  bool reachedEnd = false;  // `end` reached, or the player stopped
};
OfflineBlock RenderOfflineBlock(std::int32_t frames, Ticks end);

// The song position where the offline render stands.
Ticks OfflineSongPosition();

// The eight output pairs of the last block summed at unity into
// interleaved 16-bit stereo frames, in big-endian ('B') or little-endian
// ('L') byte order: 4 bytes a frame at `out`.
void WriteOfflineStereo16(std::int32_t frames, std::uint8_t* out, char byteOrder);

}  // namespace velto
