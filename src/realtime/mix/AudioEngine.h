#pragma once
// The audio engine between the sampler voices and the audio devices: the
// float buffers of one block in five groups of eight stereo strips, the
// render of one block (voices, Synth Rack instruments, the mixing desk) and
// the switch that turns rendering off when the system is too slow.
//
// Everything here runs on the render thread except the module's share
// (GUI thread). The buffers are carved from the start-up
// arena at COLD and never move, so a render allocates nothing.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "realtime/core/AudioBuffer.h"
#include "realtime/core/EngineRate.h"
#include "realtime/sampler/Sampler.h"

namespace velto {

class SettingsTable;

// ---- settings
// 256 << factor frames per engine block (0 to 4); read once at COLD.
extern std::int32_t AudioStreamBufferSizeFactor;
// The engine rate taken when the module starts (11025 to 96000).
extern std::int32_t AudioOutSampleRate;
// Render load in percent above which rendering is switched off (-1: none).
extern std::int32_t CPUUsageLimit;
// Seconds a stalled GUI may last before rendering is switched off (0: never).
extern std::int32_t SystemTooSlowTreshold;
void RegisterAudioEngineSettings(SettingsTable& table);
void ResetAudioEngineSettings();

// ---- buffers
inline constexpr int kStripsPerGroup = 8;
inline constexpr int kGroupBufferCount = 2 * kStripsPerGroup;  // left, right per strip
inline constexpr int kScratchBufferCount = 4;

// The five groups, in the order they are carved.
enum class BufferGroup : int { Channels = 0, Aux, Outputs, DeviceOutputs, Capture };
inline constexpr int kBufferGroupCount = 5;

struct AudioEngine {
  std::int32_t blockFrames = 1024;
  std::array<AudioBuffer, kScratchBufferCount> scratch{};
  std::array<std::array<AudioBuffer, kGroupBufferCount>, kBufferGroupCount> groups{};
  AudioBuffer spare{};            // the silent input of the instruments
  ChannelStrips channelStrips{};  // the Channels group as the sampler writes it
};

AudioEngine& TheAudioEngine();
// Frames of one engine block (fixed at COLD).
std::int32_t EngineBlockFrames();

// Buffer `index` (0 to 15: strip s left = 2s, right = 2s + 1) of a group.
AudioBuffer& GroupBuffer(BufferGroup group, int index);
StripBuffers GroupPair(BufferGroup group, int strip);
// Frames := `frames`, state 0 for the 16 buffers of the group.
void ResetBufferGroup(BufferGroup group, std::int32_t frames);

// ---- the engine's share of the module AENG (realtime/RealTimeModule.h)
// COLD, first: the meters cleared, the block size taken from the setting.
void PrepareAudioEngine();
// COLD, after the devices took their area: every buffer carved from the
// start-up arena; false when there was no room.
bool CarveAudioEngineBuffers();
// Every buffer let go (the render finds the engine not carved).
void ForgetAudioEngineBuffers();
// Arena bytes of the buffers with a block of `blockFrames`.
std::size_t AudioEngineBufferBytes(std::int32_t blockFrames);

// ---- render thread
// `AudioEngineState` (RealTimeErrors.h) -1: voices, instruments and the
// mix into the device outputs; otherwise the device outputs stay silent.
void RenderAudioBlock(std::int32_t frames);

}  // namespace velto
