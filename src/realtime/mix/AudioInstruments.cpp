// The Synth Rack's part of a rendered block: the instrument events of both
// clocks gathered per rack slot, handed over as MIDI event lists, the
// instruments rendered into the Outputs group's buffers and their outputs
// panned into the channel strips they are routed to.
#include <algorithm>
#include <array>
#include <bit>

#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/base/MuteBytes.h"
#include "model/objects/Project.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioInstruments.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/OutputRings.h"
#include "realtime/mix/PeakMeter.h"

namespace velto {
namespace {

// The instrument that takes each event's channel from its destination; all
// others hear every event on channel 1.
constexpr std::int32_t kChannelTakingInstrument = static_cast<std::int32_t>(MakeCode("Vt10"));
// Outputs an instrument may have; outputs past the routed sixteen render into
// scratch buffers nobody hears.
constexpr std::int32_t kMaxInstrumentChannels = 64;
constexpr int kClockCount = 2;  // the timer clock's records first, then the audio clock's

// Records in order of arrival, of which the first `count` are valid. The count survives from
// GatherRing to BuildEventList, which sets it back to zero.
struct Chain {
  std::array<RingEvent, kInstrumentEventLimit> events{};
  std::int32_t count = 0;
};

// Render-thread state, kept out of the stack.
struct InstrumentPass {
  std::array<std::array<Chain, kSynthRackSlotCount>, kClockCount> chains{};
  std::array<InstrumentMidiEvent, kInstrumentEventLimit> list{};
  std::array<float*, kMaxInstrumentChannels> inputs{};
  std::array<float*, kMaxInstrumentChannels> outputs{};
};

InstrumentPass& ThePass() {
  static InstrumentPass pass;
  return pass;
}

int RackSlotOf(PlayerId destination) { return SynthRackSlotOf(destination); }

// Parameter changes bypass the event list and reach the instrument while the rings are being
// emptied, so their frame offset within the block is ignored and they precede all notes of the
// block.
void ApplyParameter(const Project& project, int slot, const RingEvent& record) {
  AudioPlugIn* instrument = SynthSlotPlugin(&project, slot);
  InstrumentInfo info;
  if (instrument == nullptr || !TheAudioPlugInSeams().describeInstrument(instrument, info)) return;
  const auto number = static_cast<std::int32_t>(record.data1);
  // The comparison is unsigned over the full width of data1, so a negative or huge number is
  // refused before the narrowed `number` is used. A negative parameter count acts as zero and
  // refuses everything.
  if (record.data1 >= static_cast<std::uintptr_t>(std::max(info.parameterCount, 0))) return;
  // data2 carries the bit pattern of a float, not an integer to be converted.
  TheAudioPlugInSeams().setParameter(instrument, number, std::bit_cast<float>(record.data2));
}

// Empties the ring completely, even when a chain is full: surplus records are dropped rather than
// left to arrive late in the next block.
void GatherRing(const Project& project, FixedRing<RingEvent>& ring, int clock) {
  InstrumentPass& pass = ThePass();
  RingEvent record{};
  while (ring.Pop(record)) {
    const int slot = RackSlotOf(record.destination);
    if (slot >= kSynthRackSlotCount) continue;
    if ((record.type & 0xFF) == kParameterEvent) {
      ApplyParameter(project, slot, record);
      continue;
    }
    Chain& chain = pass.chains[static_cast<std::size_t>(clock)][static_cast<std::size_t>(slot)];
    if (chain.count < kInstrumentEventLimit) chain.events[static_cast<std::size_t>(chain.count++)] = record;
  }
}

std::uint8_t StatusOf(std::int32_t type) {
  static constexpr std::array<std::uint8_t, 6> kStatus = {0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
  // The caller must have checked that the type is 0 to 5, since the table is indexed without a
  // test.
  return kStatus[static_cast<std::size_t>(type)];
}

// The caller checks for room in the list; nothing is tested here.
void PushMidi(std::uint32_t word, std::int32_t delta, std::int32_t& count) {
  InstrumentMidiEvent& event = ThePass().list[static_cast<std::size_t>(count++)];
  event = InstrumentMidiEvent{};
  event.type = 1;
  event.byteSize = 24;
  event.deltaFrames = delta;
  event.midiData[0] = static_cast<std::uint8_t>(word);
  // The mask keeps bit 7 clear, as MIDI requires of data bytes; a set bit would mark a status
  // byte.
  event.midiData[1] = static_cast<std::uint8_t>((word >> 8) & 0x7F);
  event.midiData[2] = static_cast<std::uint8_t>((word >> 16) & 0x7F);
}

// Appends the record as MIDI events: types 0 to 5 one each, an XProgram
// selection its messages when all of them fit; other types none.
void AppendEvent(const RingEvent& record, std::int32_t channel, std::int32_t frames, std::int32_t& count) {
  const std::int32_t type = record.type & 0xFF;
  const auto word = static_cast<std::uint32_t>(record.data1);
  // An offset outside the block is moved to its first or last frame: time 1100 in a block of 1024
  // becomes 1023.
  const std::int32_t delta = std::clamp(record.time, 0, std::max(frames - 1, 0));
  if (type <= kPitchBendEvent) {
    // The low byte of the word is replaced by status and channel. Type 0 with data 0x643C00 on
    // channel 0 becomes 0x643C90, sent as the bytes 90 3C 64.
    if (count < kInstrumentEventLimit) PushMidi((word & 0xFFFF00u) | StatusOf(type) | channel, delta, count);
    return;
  }
  if (type != kXProgramEvent) return;
  std::uint32_t words[3];
  const int made = BuildXProgramMessages(word, channel, words);
  // A selection cut off halfway would leave the instrument with only part of its messages, so it
  // is dropped whole; a later single event may still fit.
  if (count + made > kInstrumentEventLimit) return;
  for (int i = 0; i < made; ++i) PushMidi(words[i], delta, count);
}

std::int32_t ChannelFor(const InstrumentInfo& info, const RingEvent& record) {
  return info.uniqueId == kChannelTakingInstrument ? SynthRackChannelOf(record.destination) & 0x0F : 0;
}

// Both clocks' chains merged by frame offset (the timer clock's first).
std::int32_t BuildEventList(int slot, const InstrumentInfo& info, std::int32_t frames) {
  InstrumentPass& pass = ThePass();
  Chain& timer = pass.chains[0][static_cast<std::size_t>(slot)];
  Chain& audio = pass.chains[1][static_cast<std::size_t>(slot)];
  std::int32_t count = 0;
  std::int32_t t = 0;
  std::int32_t a = 0;
  while (t < timer.count || a < audio.count) {
    // The merge relies on each chain already being in time order, as nothing is sorted here. Timer
    // events at 10 and 50 with audio events at 10 and 20 come out as timer 10, audio 10, audio 20,
    // timer 50.
    const bool takeTimer =
        a >= audio.count ||
        (t < timer.count && timer.events[static_cast<std::size_t>(t)].time <= audio.events[static_cast<std::size_t>(a)].time);
    const RingEvent& record = takeTimer ? timer.events[static_cast<std::size_t>(t++)] : audio.events[static_cast<std::size_t>(a++)];
    AppendEvent(record, ChannelFor(info, record), frames, count);
  }
  // Without this reset the same events would be played again in the next block.
  timer.count = 0;
  audio.count = 0;
  return count;
}

void PrepareOutputs(const InstrumentInfo& info, std::int32_t outputs, std::int32_t frames) {
  AudioEngine& engine = TheAudioEngine();
  InstrumentPass& pass = ThePass();
  for (std::int32_t o = 0; o < outputs; ++o) {
    // Outputs past the limit share the four scratch buffers in turn, so 16 and 20 both write to
    // scratch 0.
    AudioBuffer& buffer = o < kInstrumentOutputLimit
                              ? GroupBuffer(BufferGroup::Outputs, o)
                              : engine.scratch[static_cast<std::size_t>(o % kScratchBufferCount)];
    buffer.frames = frames;
    buffer.state = kBufferSilent;
    // An instrument that cannot replace adds to what the buffer holds, so samples of the previous
    // block must be removed first.
    if (!info.canReplace || info.wantsClearedOutputs) ClearAudioBuffer(buffer);
    pass.outputs[static_cast<std::size_t>(o)] = buffer.data;
  }
}

// Adds output buffer `buffer` into the strip by the pan law of the rack.
void AddPanned(const AudioBuffer& buffer, StripBuffers strip, std::int32_t pan, std::int32_t frames) {
  // The centre leaves both sides at full level and panning only lowers the far side: 32 gives left
  // 1 and right 0.5, while 96 gives left 31 / 63, about 0.49, and right 1. Values from 127 up go
  // to the right alone.
  if (pan < 1) {
    AddBuffer(buffer, *strip.left, frames);
  } else if (pan < 64) {
    AddBuffer(buffer, *strip.left, frames);
    AddBufferScaled(buffer, *strip.right, frames, static_cast<float>(pan) / 64.0f);
  } else if (pan == 64) {
    AddBuffer(buffer, *strip.left, frames);
    AddBuffer(buffer, *strip.right, frames);
  } else if (pan < 127) {
    AddBufferScaled(buffer, *strip.left, frames, static_cast<float>(127 - pan) / 63.0f);
    AddBuffer(buffer, *strip.right, frames);
  } else {
    AddBuffer(buffer, *strip.right, frames);
  }
}

void RouteOutputs(const Project& project, int slot, std::int32_t outputs, std::int32_t frames) {
  const SynthOutputRouting& routing = project.synthRouting[slot];
  float peakSum = 0.0f;
  int routed = 0;
  for (std::int32_t o = 0; o < std::min(outputs, kInstrumentOutputLimit); ++o) {
    // The GUI changes the routing while it plays: each byte is read whole.
    const auto target = static_cast<std::uint8_t>(LoadSharedByte(routing.strips[o / 2][o % 2]));
    // The byte was made unsigned, so a negative value also lands above 7 and means not routed.
    // Such an output is neither mixed nor metered.
    if (target >= kStripsPerGroup) continue;
    AudioBuffer& buffer = GroupBuffer(BufferGroup::Outputs, o);
    // PrepareOutputs left the state at silent, and the scan would skip the samples the instrument
    // has just written. Marked as unscanned, they are measured, and a truly silent output is then
    // not added.
    buffer.state = kBufferUnscannedSignal;
    ScanAudioBuffer(buffer);
    peakSum += buffer.peak;
    ++routed;
    const auto pan = static_cast<std::uint8_t>(LoadSharedByte(routing.pans[o / 2][o % 2]));
    if (IsAudible(buffer)) AddPanned(buffer, GroupPair(BufferGroup::Channels, target), pan, frames);
  }
  if (routed > 0) {
    // Silent routed outputs count in the average: peaks of 0.8 and 0 show as 0.4 on both sides of
    // the meter. With nothing routed the meter is not written.
    const float average = peakSum / static_cast<float>(routed);
    PutPeakMeter(SynthRackMeters()[static_cast<std::size_t>(slot)], average, average);
  }
}

void RenderInstrument(const Project& project, int slot, std::int32_t frames) {
  AudioPlugIn* instrument = SynthSlotPlugin(&project, slot);
  InstrumentInfo info;
  const AudioPlugInSeams& seams = TheAudioPlugInSeams();
  if (instrument == nullptr || !seams.describeInstrument(instrument, info)) {
    BuildEventList(slot, info, frames);  // the events are dropped
    return;
  }
  const std::int32_t inputs = info.inputCount;
  const std::int32_t outputs = info.outputCount;
  // The list is built before the channel counts are checked, so the chains are emptied even when
  // the instrument is refused.
  const std::int32_t count = BuildEventList(slot, info, frames);
  if (inputs < 0 || outputs < 0 || inputs > kMaxInstrumentChannels || outputs > kMaxInstrumentChannels) return;
  seams.instrumentEvents(instrument, ThePass().list.data(), count);
  AudioBuffer& spare = TheAudioEngine().spare;
  // The length must be set before clearing, which covers only `frames` samples. The spare is
  // cleared for each instrument because the inputs are passed as writable pointers and one
  // instrument could leave samples for the next.
  spare.frames = frames;
  ClearAudioBuffer(spare);
  // All input pointers share the one silent buffer.
  ThePass().inputs.fill(spare.data);
  PrepareOutputs(info, outputs, frames);
  seams.processInstrument(instrument, ThePass().inputs.data(), ThePass().outputs.data(), frames, info.canReplace);
  RouteOutputs(project, slot, outputs, frames);
}

}  // namespace

void RenderInstruments(std::int32_t frames) {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  const std::int32_t n = std::clamp(frames, 0, EngineBlockFrames());
  // Both rings are emptied before any instrument renders, since BuildEventList merges the two
  // chains of a slot. The clock numbers 0 and 1 decide which chain wins a tie.
  GatherRing(*project, TimerClockRings().Ring(OutputRingKind::Instrument), 0);
  GatherRing(*project, AudioClockRings().Ring(OutputRingKind::Instrument), 1);
  for (int slot = 0; slot < kSynthRackSlotCount; ++slot) RenderInstrument(*project, slot, n);
}

}  // namespace velto
