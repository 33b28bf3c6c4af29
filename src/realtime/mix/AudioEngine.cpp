// The audio engine's buffers, its module hooks and the render of one block.
#include "realtime/mix/AudioEngine.h"

#include <algorithm>

#include "kernel/memory/RawMemory.h"
#include "kernel/settings/Settings.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "platform/system/FloatMode.h"
#include "realtime/mix/AudioInstruments.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeErrors.h"

namespace velto {

std::int32_t AudioStreamBufferSizeFactor = 2;
std::int32_t AudioOutSampleRate = 44100;
std::int32_t CPUUsageLimit = -1;
std::int32_t SystemTooSlowTreshold = 10;

namespace {

constexpr std::int32_t kMaxSizeFactor = 4;
// Four scratch buffers, five groups of 16 and the spare make 85. A further carved buffer must be
// counted here too, or AudioEngineBufferBytes comes out short.
constexpr int kEngineBufferCount = kScratchBufferCount + kBufferGroupCount * kGroupBufferCount + 1;

// The factor is clamped here as well as in the settings table, because shifting by a negative or
// oversized count is undefined. Factor 2 gives 256 << 2 = 1024 frames.
std::int32_t BlockFramesFromSetting() {
  const std::int32_t factor = std::clamp(AudioStreamBufferSizeFactor, 0, kMaxSizeFactor);
  return std::clamp(kMinEngineBlockFrames << factor, kMinEngineBlockFrames, kMaxEngineBlockFrames);
}

bool Carve(AudioBuffer& buffer, std::int32_t frames) {
  auto* data = static_cast<float*>(TheRawMemory().Reserve(static_cast<std::size_t>(frames) * sizeof(float)));
  if (data == nullptr) return false;  // the arena's areas come zeroed: silence
  buffer = AudioBuffer{};
  buffer.capacity = frames;
  buffer.data = data;
  return true;
}

// A failed reservation returns at once and leaves the earlier buffers carved. Because the spare is
// carved last, its data pointer alone tells RenderAudioBlock whether all the others got their
// memory.
bool CarveBuffers(AudioEngine& engine) {
  for (AudioBuffer& buffer : engine.scratch) {
    if (!Carve(buffer, engine.blockFrames)) return false;
  }
  for (auto& group : engine.groups) {
    for (AudioBuffer& buffer : group) {
      if (!Carve(buffer, engine.blockFrames)) return false;
    }
  }
  if (!Carve(engine.spare, engine.blockFrames)) return false;
  for (int s = 0; s < kChannelStripCount; ++s) {
    // GroupPair looks the buffers up in TheAudioEngine itself, so `engine` has to be that same
    // object.
    engine.channelStrips[static_cast<std::size_t>(s)] = GroupPair(BufferGroup::Channels, s);
  }
  return true;
}

}  // namespace

// ---- settings

void RegisterAudioEngineSettings(SettingsTable& table) {
  IgnoreOutcome(table.Add("AudioStreamBufferSizeFactor", 'I', &AudioStreamBufferSizeFactor, 0, kMaxSizeFactor), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AudioOutSampleRate", 'L', &AudioOutSampleRate, kLowestEngineRate, kHighestEngineRate), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("CPUUsageLimit", 'I', &CPUUsageLimit, -1, 100), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("SystemTooSlowTreshold", 'I', &SystemTooSlowTreshold, 0, 60), kSettingTableFullIsTold);
}

void ResetAudioEngineSettings() {
  // These values repeat the initialisers above and must be kept equal to them. The block size does
  // not follow until PrepareAudioEngine runs again.
  AudioStreamBufferSizeFactor = 2;
  AudioOutSampleRate = 44100;
  CPUUsageLimit = -1;
  SystemTooSlowTreshold = 10;
}

// ---- buffers

AudioEngine& TheAudioEngine() {
  static AudioEngine engine;
  return engine;
}

std::int32_t EngineBlockFrames() { return TheAudioEngine().blockFrames; }

AudioBuffer& GroupBuffer(BufferGroup group, int index) {
  return TheAudioEngine().groups[static_cast<std::size_t>(group)][static_cast<std::size_t>(index)];
}

// The strip is not range-checked and must be 0 to 7; strip 3 yields buffers 6 and 7.
StripBuffers GroupPair(BufferGroup group, int strip) {
  return {&GroupBuffer(group, 2 * strip), &GroupBuffer(group, 2 * strip + 1)};
}

// Only the length and the state change, and the old samples stay in memory. That suffices because
// the adding steps overwrite a silent destination instead of summing into it.
void ResetBufferGroup(BufferGroup group, std::int32_t frames) {
  for (AudioBuffer& buffer : TheAudioEngine().groups[static_cast<std::size_t>(group)]) {
    buffer.frames = std::clamp(frames, 0, buffer.capacity);
    buffer.state = kBufferSilent;
  }
}

// ---- module

std::size_t AudioEngineBufferBytes(std::int32_t blockFrames) {
  // With 1024 frames a buffer takes 1024 * 4 + 8 = 4104 bytes, and all 85 take 348840.
  const std::size_t buffer = static_cast<std::size_t>(blockFrames) * sizeof(float) + 8;
  return kEngineBufferCount * buffer;
}

void PrepareAudioEngine() {
  ClearPeakMeters();
  // This has to run before the carving, which sizes every buffer by blockFrames.
  TheAudioEngine().blockFrames = BlockFramesFromSetting();
}

bool CarveAudioEngineBuffers() { return CarveBuffers(TheAudioEngine()); }

void ForgetAudioEngineBuffers() {
  AudioEngine& engine = TheAudioEngine();
  // The array elements are reset in place, so pointers obtained from GroupPair stay valid but lead
  // to buffers without data.
  engine.scratch = {};
  engine.groups = {};
  engine.spare = AudioBuffer{};
  engine.channelStrips = {};
}

// ---- render

void RenderAudioBlock(std::int32_t frames) {
  const platform::DenormalsFlushed flushed;
  AudioEngine& engine = TheAudioEngine();
  if (engine.spare.data == nullptr) return;  // not carved: the module never started
  const std::int32_t n = std::clamp(frames, 0, engine.blockFrames);
  if (AudioEngineState.load() != -1) {
    // While rendering is off, the instrument events are not taken from their rings here.
    ResetBufferGroup(BufferGroup::DeviceOutputs, n);
    return;
  }
  // The strips must be marked silent before the first writer, so that this block replaces the
  // previous one, and both voices and instruments must have written before MixSections reads them.
  ResetBufferGroup(BufferGroup::Channels, n);
  PlayVoiceEvents(n, engine.channelStrips);
  RenderInstruments(n);
  MixSections(n);
}

}  // namespace velto
