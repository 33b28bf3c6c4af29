// The sampler's part of a rendered block: the notes the GUI queued, then the
// patch and program events of both clocks at their frames, the voices
// rendered slice by slice between them, and the slices' sums written into
// the channel strips' buffers.
#include <algorithm>

#include "model/objects/PlayerId.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/OutputRings.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/player/RingSlices.h"
#include "realtime/sampler/SamplerState.h"

namespace velto {
namespace {

constexpr std::int32_t kLongestSamplerSlice = 32767;

// The four rings whose events reach the voices, in the order they are read.
std::array<FixedRing<RingEvent>*, 4> VoiceRings() {
  return {&TimerClockRings().Ring(OutputRingKind::Patch), &TimerClockRings().Ring(OutputRingKind::Program),
          &AudioClockRings().Ring(OutputRingKind::Patch), &AudioClockRings().Ring(OutputRingKind::Program)};
}

// Events kept from before an engine reset are not played.
void DropKeptEventsAfterReset(SamplerState& state) {
  if (state.dropKept.exchange(false)) state.keptCount = 0;
}

// While locked: the block's events are kept for the next pass, so that no
// note-off is lost.
void KeepEventsBack() {
  SamplerState& state = TheSampler();
  DropKeptEventsAfterReset(state);
  for (FixedRing<RingEvent>* ring : VoiceRings()) {
    RingEvent entry{};
    while (ring->Pop(entry)) {
      if (state.keptCount < kKeptEventCount) {
        entry.time = 0;
        state.kept[static_cast<std::size_t>(state.keptCount++)] = entry;
      } else {
        CountRealTimeError(kOutputRingFull);
      }
    }
  }
}

void PlayKeptEvents() {
  SamplerState& state = TheSampler();
  DropKeptEventsAfterReset(state);
  const int count = state.keptCount;
  state.keptCount = 0;
  for (int i = 0; i < count; ++i) SendRingEvent(state.kept[static_cast<std::size_t>(i)], EventSource::Audio);
}

void PlayQueuedNotes() {
  SamplerState& state = TheSampler();
  QueuedPatchNote note{};
  while (state.notes.Pop(note)) {
    // A patch deleted since the note was queued no longer holds its slot.
    if (PatchOf(note.id) == note.patch) {
      DispatchEvent(EventSource::Audio, note.id, note.eventType, note.word, note.extra);
    }
  }
}

void ClearFrames(AudioBuffer& buffer, std::int32_t from, std::int32_t count) {
  std::fill(buffer.data + from, buffer.data + from + count, 0.0f);
}

void WriteSums(AudioBuffer& buffer, const std::int32_t* sums, int side, std::int32_t offset, std::int32_t count) {
  if (buffer.state == kBufferSilent) ClearFrames(buffer, 0, offset);
  float* out = buffer.data + offset;
  for (std::int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(sums[2 * i + side]) / 32768.0f;
  buffer.state = kBufferUnscannedSignal;
}

void WriteStrips(const ChannelStrips& strips, std::int32_t offset, std::int32_t count) {
  const SamplerState& state = TheSampler();
  for (int strip = 0; strip < kChannelStripCount; ++strip) {
    const VoiceMixBuffer& mix = state.mix[static_cast<std::size_t>(strip)];
    AudioBuffer* sides[2] = {strips[static_cast<std::size_t>(strip)].left, strips[static_cast<std::size_t>(strip)].right};
    for (int side = 0; side < 2; ++side) {
      AudioBuffer* buffer = sides[side];
      if (buffer == nullptr || buffer->data == nullptr) continue;
      if (mix.written) {
        WriteSums(*buffer, mix.sums, side, offset, count);
      } else if (IsAudible(*buffer)) {
        ClearFrames(*buffer, offset, count);
      }
    }
  }
}

// Frames every strip buffer can hold.
std::int32_t BlockLimit(const ChannelStrips& strips, std::int32_t frames) {
  std::int32_t limit = std::clamp(frames, 0, kMaxEngineBlockFrames);
  for (const StripBuffers& pair : strips) {
    for (const AudioBuffer* buffer : {pair.left, pair.right}) {
      if (buffer != nullptr && buffer->data != nullptr) limit = std::min(limit, std::max(buffer->capacity, 0));
    }
  }
  return limit;
}

}  // namespace

void PlayVoiceEvents(std::int32_t frames, const ChannelStrips& strips) {
  // A render pass is one voice operation: the lock waits for it, and a
  // pass that finds the lock held leaves the voices alone.
  const GatePass pass{TheSampler().gate};
  if (!pass) {
    KeepEventsBack();
    return;
  }
  PlayKeptEvents();
  PlayQueuedNotes();
  std::int32_t offset = 0;
  for (std::int32_t left = BlockLimit(strips, frames); left > 0;) {
    const std::int32_t next = DispatchDueRingEvents(VoiceRings(), offset);
    const std::int32_t slice = std::min({next - offset, kLongestSamplerSlice, left});
    RenderVoices(slice);
    WriteStrips(strips, offset, slice);
    offset += slice;
    left -= slice;
  }
}

}  // namespace velto
