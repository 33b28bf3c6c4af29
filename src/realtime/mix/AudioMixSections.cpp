// The mixing desk's signal flow: Channels, Aux groups and Outputs, eight
// strips each with eight insert slots, the fader stage at its position,
// sends, meters and routing into the device outputs. Mixing-desk events cut
// the block so that a change acts at its frame.
#include <algorithm>

#include "kernel/base/OsClock.h"
#include "model/objects/CurrentObjects.h"
#include "model/sound/MixerValues.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/player/OutputRings.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/player/RingSlices.h"

namespace velto {
namespace {

// Upper bound on one pass through MixSlice. A longer stretch is cut up by the loop in MixSections:
// 40000 frames with no event between would run as 32767 and then 7233.
constexpr std::int32_t kLongestSlice = 32767;
// One past the last slot index, so the slot loop in RunStrip never meets it and the fader runs
// after the loop instead.
constexpr int kFaderAfterAll = kMixerSlotCount;

// Kind 1 is an insert effect, whose index picks a plug-in slot of the project; kind 2 is a send,
// whose index picks an aux group. RunStrip passes over any other kind.
struct SlotWord {
  std::uint32_t kind;
  std::uint32_t index;
};
// The top byte is the kind and the low 24 bits the index: 0x02000003 gives kind 2, index 3, a send
// to aux group 3.
SlotWord Split(std::uint32_t word) { return {word >> 24, word & 0xFFFFFFu}; }

bool StripMuted(const MixerStripSettings& mixer, int section, int strip) {
  // A second value of 1 or more overrides the first: {1, 0} is muted, {1, 1} sounds.
  const std::int8_t* pair = mixer.muteSolo[section][strip];
  return LoadDeskValue(pair[0]) >= 1 && LoadDeskValue(pair[1]) < 1;
}

void FaderStage(const MixerStripSettings& mixer, int section, int strip, StripBuffers pair, std::int32_t frames) {
  if (StripMuted(mixer, section, strip)) {
    // Muting changes only the state and leaves the samples as they are, so later steps must go by
    // the state and not read the data.
    pair.left->state = kBufferSilent;
    pair.right->state = kBufferSilent;
    return;
  }
  const MixerStripPad& shared = mixer.pads[section][strip];
  const MixerStripPad pad{LoadDeskValue(shared.leftVolume),  LoadDeskValue(shared.leftPan),
                          LoadDeskValue(shared.rightVolume), LoadDeskValue(shared.rightPan),
                          LoadDeskValue(shared.mainVolume),  LoadDeskValue(shared.mainPan)};
  ApplyStripFader(pad, *pair.left, *pair.right, frames);
}

// Channels strips send to any aux group; aux groups only to a higher one.
bool SendAllowed(int section, int strip, std::uint32_t group) {
  // The index can be any 24-bit number, so this check has to come before GroupPair is asked for
  // the group.
  if (group >= static_cast<std::uint32_t>(kStripsPerGroup)) return false;
  if (section == kChannelsSection) return true;
  // Aux strips run in ascending order, so strip 2 can still feed group 5, but a send to group 1
  // would arrive after that group had been processed. Outputs strips may not send at all.
  return section == kAuxSection && group > static_cast<std::uint32_t>(strip);
}

// Pair 0 is scratch buffers 0 and 1, pair 1 is buffers 2 and 3. All strips share them, so a
// strip's result must be routed on before the next strip's inserts overwrite it.
StripBuffers ScratchPair(int which) {
  AudioEngine& engine = TheAudioEngine();
  return {&engine.scratch[static_cast<std::size_t>(2 * which)], &engine.scratch[static_cast<std::size_t>(2 * which + 1)]};
}

// An insert effect: processed into the scratch pair, which then becomes the
// strip's pair (ping-pong between the two scratch pairs).
void InsertEffect(const Project& project, std::uint32_t plugInSlot, StripBuffers& pair, int& scratch,
                  std::int32_t frames) {
  // An index out of range or an empty plug-in slot leaves the pair as it was, so the signal passes
  // the insert unchanged.
  if (plugInSlot >= static_cast<std::uint32_t>(kPlugInSlotCount)) return;
  AudioPlugIn* plugIn = project.slots.plugIns[plugInSlot];
  if (plugIn == nullptr) return;
  const StripBuffers out = ScratchPair(scratch);
  // The scratch buffers still carry the length and state of their last use, which may have been a
  // slice of another size.
  for (AudioBuffer* buffer : {out.left, out.right}) {
    buffer->frames = frames;
    buffer->state = kBufferSilent;
  }
  // On a zero result the strip keeps its unprocessed pair, and the next insert writes to the same
  // scratch pair again.
  if (TheAudioPlugInSeams().processEffect(plugIn, pair, out, frames) == 0) return;
  pair = out;
  // Flipping keeps the next effect from writing over its own input: strip buffers to pair 0, pair
  // 0 to pair 1, pair 1 back to pair 0.
  scratch = 1 - scratch;
}

// The scan rounds the faintest samples to silence, so it runs during a
// MixDown too: the file sounds as the live output does; only the meter is
// left alone then.
void Meter(int strip, StripBuffers pair, std::uint32_t meterTime) {
  ScanAudioBuffer(*pair.left);
  ScanAudioBuffer(*pair.right);
  if (MixdownRunning.load(std::memory_order_relaxed)) return;
  PutPeakMeterAt(MixerStripMeters().meters[static_cast<std::size_t>(strip)], pair.left->peak, pair.right->peak,
                 meterTime);
}

// Channels and Aux strips end in the Outputs group; Outputs strips end in the pairs the caller
// passed, whole device buffers or windows on them. The route is used as an index here, and
// RunStrip has checked its range.
StripBuffers RouteTarget(int section, int route, const StripBuffers* outputs) {
  if (section == kOutputsSection) return outputs[route];
  return GroupPair(BufferGroup::Outputs, route);
}

void RunStrip(const Project& project, int section, int strip, StripBuffers pair, std::int32_t frames,
              const StripBuffers* outputs, std::uint32_t meterTime) {
  const MixerStripSettings& mixer = project.mixer;
  const int faderPosition = std::min<int>(LoadDeskValue(mixer.faderPosition[section][strip]), kFaderAfterAll);
  int scratch = 0;
  for (int k = 0; k < kMixerSlotCount; ++k) {
    // The fader acts before the slot of its position: at 3, slots 0 to 2 work on the signal before
    // the fader and slots 3 to 7 on the signal after it.
    if (k == faderPosition) FaderStage(mixer, section, strip, pair, frames);
    const SlotWord slot = Split(LoadDeskValue(mixer.slots[section][strip][k]));
    if (slot.kind == 1) InsertEffect(project, slot.index, pair, scratch, frames);
    if (slot.kind == 2 && SendAllowed(section, strip, slot.index)) {
      const StripBuffers aux = GroupPair(BufferGroup::Aux, static_cast<int>(slot.index));
      MixPairWithGainBalance(*pair.left, *pair.right, frames, *aux.left, *aux.right,
                             LoadDeskValue(mixer.sendVolume[section][strip][k]), -1.0f);
    }
  }
  if (faderPosition == kFaderAfterAll) FaderStage(mixer, section, strip, pair, frames);
  // The three sections share one set of meters, so only the section chosen for display feeds them.
  // The reading is taken after all slots and the fader.
  if (MixerStripMeters().section.load(std::memory_order_relaxed) == section) {
    Meter(strip, pair, meterTime);
  }
  const int route = LoadDeskValue(mixer.output[section][strip]);
  // A route outside the range leaves the strip unrouted; its signal then goes on only through its
  // sends.
  if ((IsAudible(*pair.left) || IsAudible(*pair.right)) && route >= 0 && route < kStripsPerGroup) {
    const StripBuffers target = RouteTarget(section, route, outputs);
    MixPairWithGainBalance(*pair.left, *pair.right, frames, *target.left, *target.right, -1.0f, -1.0f);
  }
}

std::array<StripBuffers, kStripsPerGroup> GroupPairs(BufferGroup group) {
  std::array<StripBuffers, kStripsPerGroup> pairs{};
  for (int s = 0; s < kStripsPerGroup; ++s) pairs[static_cast<std::size_t>(s)] = GroupPair(group, s);
  return pairs;
}

// ---- slices at mixing-desk events

std::array<FixedRing<RingEvent>*, 2> MixerRings() {
  return {&TimerClockRings().Ring(OutputRingKind::Mixer), &AudioClockRings().Ring(OutputRingKind::Mixer)};
}

bool MixerEventsWaiting() {
  for (const FixedRing<RingEvent>* ring : MixerRings()) {
    if (!ring->IsEmpty()) return true;
  }
  return false;
}

// Frames [offset, offset + frames) of a buffer as a buffer of its own.
AudioBuffer Window(const AudioBuffer& buffer, std::int32_t offset, std::int32_t frames, bool keepSignal) {
  AudioBuffer window = buffer;
  window.data = buffer.data + offset;
  window.frames = frames;
  window.capacity = frames;
  window.state = keepSignal && IsAudible(buffer) ? kBufferUnscannedSignal : kBufferSilent;
  return window;
}

// The windows of the device outputs go back into the whole buffers.
void MergeOutputWindow(AudioBuffer& buffer, const AudioBuffer& window, std::int32_t offset, std::int32_t frames) {
  if (!IsAudible(window)) {
    // An earlier slice made the whole buffer audible, so this silent stretch needs real zeros.
    if (IsAudible(buffer)) std::fill_n(buffer.data + offset, frames, 0.0f);
    return;
  }
  // Silent slices before this one wrote nothing. If frames 0 to 99 were silent and the window
  // starts at 100, those 100 frames are zeroed before the buffer turns audible. This relies on
  // slices coming in ascending order.
  if (buffer.state == kBufferSilent) std::fill_n(buffer.data, offset, 0.0f);
  buffer.state = kBufferUnscannedSignal;
}

void MixSlice(std::int32_t offset, std::int32_t frames) {
  std::array<AudioBuffer, kGroupBufferCount> channelWindows{};
  std::array<AudioBuffer, kGroupBufferCount> outputWindows{};
  std::array<StripBuffers, kStripsPerGroup> channels{};
  std::array<StripBuffers, kStripsPerGroup> outputs{};
  for (int i = 0; i < kGroupBufferCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    channelWindows[at] = Window(GroupBuffer(BufferGroup::Channels, i), offset, frames, true);
    outputWindows[at] = Window(GroupBuffer(BufferGroup::DeviceOutputs, i), offset, frames, false);
  }
  for (std::size_t s = 0; s < kStripsPerGroup; ++s) {
    channels[s] = {&channelWindows[2 * s], &channelWindows[2 * s + 1]};
    outputs[s] = {&outputWindows[2 * s], &outputWindows[2 * s + 1]};
  }
  // Aux and Outputs only carry signal within a pass, so they need no windows: each slice uses them
  // afresh from their first frame.
  ResetBufferGroup(BufferGroup::Aux, frames);
  ResetBufferGroup(BufferGroup::Outputs, frames);
  RunMixerSections(channels.data(), frames, outputs.data());
  for (int i = 0; i < kGroupBufferCount; ++i) {
    MergeOutputWindow(GroupBuffer(BufferGroup::DeviceOutputs, i), outputWindows[static_cast<std::size_t>(i)], offset,
                      frames);
  }
}

}  // namespace

// Sections run in the order of the signal flow, since each feeds the later ones. The caller must
// have reset the Aux, Outputs and device buffers; without a project they stay as that reset left
// them.
void RunMixerSections(const StripBuffers* channels, std::int32_t frames, const StripBuffers* outputs) {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  // One clock reading for the whole pass: every strip's meter fills the same slot.
  const std::uint32_t meterTime = TickCount();
  const std::array<StripBuffers, kStripsPerGroup> aux = GroupPairs(BufferGroup::Aux);
  const std::array<StripBuffers, kStripsPerGroup> outs = GroupPairs(BufferGroup::Outputs);
  for (int strip = 0; strip < kStripsPerGroup; ++strip) {
    RunStrip(*project, kChannelsSection, strip, channels[strip], frames, outputs, meterTime);
  }
  for (int strip = 0; strip < kStripsPerGroup; ++strip) {
    RunStrip(*project, kAuxSection, strip, aux[static_cast<std::size_t>(strip)], frames, outputs, meterTime);
  }
  for (int strip = 0; strip < kStripsPerGroup; ++strip) {
    RunStrip(*project, kOutputsSection, strip, outs[static_cast<std::size_t>(strip)], frames, outputs, meterTime);
  }
}

void MixSections(std::int32_t frames) {
  const std::int32_t n = std::clamp(frames, 0, EngineBlockFrames());
  // With no event waiting, the whole block runs in one pass directly on the group buffers.
  if (!MixerEventsWaiting()) {
    ResetBufferGroup(BufferGroup::Aux, n);
    ResetBufferGroup(BufferGroup::Outputs, n);
    ResetBufferGroup(BufferGroup::DeviceOutputs, n);
    const std::array<StripBuffers, kStripsPerGroup> channels = GroupPairs(BufferGroup::Channels);
    const std::array<StripBuffers, kStripsPerGroup> outputs = GroupPairs(BufferGroup::DeviceOutputs);
    RunMixerSections(channels.data(), n, outputs.data());
    return;
  }
  ResetBufferGroup(BufferGroup::DeviceOutputs, n);
  for (std::int32_t offset = 0; offset < n;) {
    // Due events are dispatched before the slice is mixed, so its strips already read the changed
    // desk values. With 512 frames and the next event at 200, the slices are 200 and 312 frames
    // long.
    const std::int32_t next = DispatchDueRingEvents(MixerRings(), offset);
    const std::int32_t slice = std::min({next - offset, kLongestSlice, n - offset});
    MixSlice(offset, slice);
    offset += slice;
  }
}

}  // namespace velto
