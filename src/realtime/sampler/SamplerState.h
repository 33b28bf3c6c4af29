#pragma once
// Inside the sampler: the voice array and lists, the voice mix buffers, the
// lock handshake and the queues, shared by the voice lists (Sampler.cpp) and
// the renderer (VoiceRender.cpp).
#include <array>
#include <atomic>
#include <cstdint>

#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/FixedRing.h"
#include "realtime/player/OutputRings.h"
#include "realtime/core/RealTimeGate.h"
#include "realtime/sampler/Sampler.h"

namespace velto {

// Interleaved left/right sums of the voices of one channel strip.
struct VoiceMixBuffer {
  std::int32_t* sums = nullptr;  // 2 x kMaxEngineBlockFrames
  bool written = false;          // in the current slice
};

// A note the GUI queued for the next render.
struct QueuedPatchNote {
  const Patch* patch;  // compared, never read: the slot may have changed
  PlayerId id;         // the patch's slot
  std::int32_t eventType;
  std::uint32_t word;
  std::uint32_t extra;
};

inline constexpr int kKeptEventCount = 512;

struct SamplerState {
  SamplerState() { notes.Attach(noteStorage.data(), static_cast<std::uint32_t>(noteStorage.size())); }

  std::array<SamplerVoice, kVoiceCount> voices;
  SamplerVoice* freeList = nullptr;
  SamplerVoice* activeList = nullptr;  // newest first
  std::array<VoiceMixBuffer, kChannelStripCount> mix;
  int channelCount = 0;  // mono channels rendered in this slice

  // The audio-engine lock (GUI) against the voice operations (render).
  RealTimeGate gate;

  // PatchNoteRing: the GUI writes, the render reads; it holds
  // kPatchNoteRingSize notes.
  std::array<QueuedPatchNote, kPatchNoteRingSize + 1> noteStorage{};
  FixedRing<QueuedPatchNote> notes;

  // Patch and program events of a block the render had to leave while the
  // lock was held; played at the start of the next pass.
  // Only the render touches them; a reset asks for them to be dropped.
  std::array<RingEvent, kKeptEventCount> kept{};
  int keptCount = 0;
  std::atomic<bool> dropKept{false};
};

SamplerState& TheSampler();

// Lowers a count by one, never below 0.
void LowerCount(std::atomic<std::int32_t>& count);

// StartVoice for a caller on another thread that holds the audio-engine
// lock (so no render pass runs).
SamplerVoice* StartVoiceUnderLock(Patch* patch, float ratio, float gain, char mode);

// Unlinks an active voice and puts it on the free list; clears the patch's
// key entries that name it.
void FreeVoice(SamplerVoice& voice);

// The engine's sample rate, or 0 when the device reports none usable.
double SamplerEngineRate();

// A 20.20 frame step held to 0 .. 256 frames (0 for anything not above 0).
std::int32_t ClampIncrement(double increment);

// The patch's pitch ratio, which the Patch Editor writes while voices play
// it: read whole.
inline std::uint32_t PatchPitchRatio(const Patch& patch) {
  return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(patch.pitchRatio)).load(std::memory_order_relaxed);
}

}  // namespace velto
