#pragma once
// The sampler: sixteen voices that play the waves of patches into the
// mixing desk's channel strips, once per render slice.
//
// The voice lists belong to the render thread (source ADIO). The GUI thread
// reaches them through the player's mailbox (StartVoice / StopVoice with
// USER), through the PatchNoteRing (QueueVoiceStart) or under the
// audio-engine lock. The lock and a render pass exclude each other without
// either side blocking the render: a pass that finds the lock raised leaves
// the voices alone for that block (they are silent for it) and keeps the
// block's patch events for the next pass.
#include <array>
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/AudioBuffer.h"
#include "realtime/core/EventSource.h"
#include "realtime/sampler/SamplerVoice.h"

namespace velto {

struct Patch;
struct Program;

inline constexpr int kChannelStripCount = 8;
using ChannelStrips = std::array<StripBuffers, kChannelStripCount>;

// ---- module ADIO
// COLD carves the eight voice mix buffers from the start-up arena; HOT!
// builds the tables and the voice list. Failed when the arena had no room.
Outcome InitAdioModule(FourCC phase);
void ExitAdioModule();
// Bytes COLD takes from the arena.
std::size_t SamplerAreaBytes();

// ---- voices
// Every voice free, in index order; the active list empty.
void BuildVoiceList();
// The voice at 0..15, or null.
SamplerVoice* VoiceAt(int index);
// Newest first; null when none sounds.
SamplerVoice* FirstActiveVoice();
int ActiveVoiceCount();

// Starts a voice of the patch with a pitch ratio and a gain (mode: a
// VoiceMode). USER posts to the player's mailbox; ADIO starts it here; other
// sources count real-time error 4. Null when nothing started.
SamplerVoice* StartVoice(EventSource source, Patch* patch, float ratio, float gain, char mode);
// USER posts to the player's mailbox; ADIO frees the voice (only flags it
// while the engine is locked); other sources flag it and count error 4.
void StopVoice(EventSource source, SamplerVoice* voice);
// The voice fades out over its patch's release time (note-off).
void ReleaseVoice(SamplerVoice* voice);
// Stops (flags) every voice of the patch under the lock.
void StopPatchVoices(Patch* patch);
// The dispatcher's event to a patch: a note starts or releases its voice
// (from the GUI it is queued for the render); controllers 0, 5, 7, 10, 12
// and 24 and the pitch bend set its sound; other types do nothing.
void PlayPatchEvent(EventSource source, PlayerId destination, std::int32_t type, std::uint32_t word);
// GUI, under the audio-engine lock: the patch's voices stop and its busy
// count rises (the sampler starts no voice of a busy patch); off lowers it.
void HoldPatchPlay(Patch* patch, bool on);

// ---- the audio-engine lock
// On: raises the lock count and waits until no voice operation or render
// pass is in progress. Off: lowers it (never below 0).
void LockAudioEngine(bool on);
std::int32_t AudioEngineLockCount();

// The voice part of ResetAudioEngine (GUI thread): under the lock, every
// voice freed, every patch of the current project without sounding voices,
// the PatchNoteRing and the events kept back emptied.
void ResetSamplerVoices();
// GUI thread: every voice freed, the queued notes dropped, the effects told
// to clear their tails.
void ResetAudioEngine();

// ---- notes from the GUI thread
inline constexpr int kPatchNoteRingSize = 100;
// A note for the patch, played by the next render; dropped when 100 wait.
void QueueVoiceStart(Patch* patch, std::int32_t eventType, std::uint32_t word, std::uint32_t extra);
std::uint32_t PendingPatchNotes();
// Drops every queued note (an output device being opened).
void DropPatchNotes();

// ---- render thread
// Once per block: the queued notes, then the patch and program rings of both
// clocks cut the block into slices at their frame offsets; each slice's
// voices are rendered and written into the strips' buffers.
void PlayVoiceEvents(std::int32_t frames, const ChannelStrips& strips);
// Computes every active voice for one slice into the voice mix buffers.
void RenderVoices(std::int32_t frames);

// ---- polyphony test (GUI thread)
struct PolyphonyTestHooks {
  // Shows a text; returns false when the user closed it with Esc.
  bool (*message)(const char* text);
  void (*progress)(const char* text);   // "Please wait ...", "Clean :   3" ...
  bool (*escapePressed)();
  void (*stopSequencer)();
  void (*redrawAll)();
  std::int32_t (*processorSpeed)();
};
struct PolyphonyResult {
  std::int32_t clean = 0;
  std::int32_t filtered = 0;
  bool ran = false;
};
PolyphonyResult TestPolyphony(const PolyphonyTestHooks& hooks);

}  // namespace velto
