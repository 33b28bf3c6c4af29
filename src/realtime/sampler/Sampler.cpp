/*
 * Manages a fixed set of sampler voices, which move between a free list and an active list as
 * patches start and stop sounding. The GUI starts and stops voices through the player's mailbox,
 * the audio render works on the lists directly after passing the gate, and LockAudioEngine holds
 * that gate while a patch is stopped or the sampler is reset. A voice points to its patch and the
 * patch's key table may point back, so FreeVoice clears both. InitAdioModule needs its cold phase
 * first, for the mix buffers, and then a second call that builds the tables and voice lists.
 */
#include "realtime/sampler/Sampler.h"

#include <algorithm>
#include <cmath>

#include "kernel/memory/RawMemory.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/core/EngineRate.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/core/Mailbox.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/sampler/SamplerState.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {
namespace {

constexpr FourCC kSamplerPhaseCold = MakeCode("COLD");
// What tells a plug-in to clear its tails.
constexpr FourCC kResetMessage = MakeCode("RSET");
// Largest increment: 256 source frames per output frame.
constexpr double kMaxIncrement = 256.0 * kPhaseOne;

// Two 32-bit sums for each frame of the largest block.
constexpr std::size_t kMixBufferBytes = 2 * kMaxEngineBlockFrames * sizeof(std::int32_t);

// Accepts 16-bit mono or stereo with at least one whole frame, which is 2 bytes for mono and 4 for
// stereo. The positive sample rate matters to SetPitch, which scales the increment by it.
bool IsPlayableWave(const Wave* wave) {
  return wave != nullptr && wave->bitsPerSample == 16 && (wave->channels == 1 || wave->channels == 2) &&
         wave->sampleRate > 0 && wave->dataSize >= 2 * wave->channels;
}

// New voices go in front, so the list runs from newest to oldest and OldestActive finds its voice
// at the tail. The caller must hold the lists.
void PushActive(SamplerState& state, SamplerVoice& voice) {
  voice.previous = nullptr;
  voice.next = state.activeList;
  if (state.activeList != nullptr) state.activeList->previous = &voice;
  state.activeList = &voice;
}

SamplerVoice* OldestActive(const SamplerState& state) {
  SamplerVoice* oldest = state.activeList;
  while (oldest != nullptr && oldest->next != nullptr) oldest = oldest->next;
  return oldest;
}

// The first free voice; with none free the oldest sounding one is taken, so
// that a new note always sounds.
SamplerVoice* TakeVoice(SamplerState& state) {
  if (state.freeList == nullptr) {
    SamplerVoice* oldest = OldestActive(state);
    if (oldest == nullptr) return nullptr;
    // FreeVoice puts the voice at the head of the free list, so the lines below pick up that same
    // one. It also clears its entry in the former patch's key table, so a later release of the old
    // key cannot hit the new note.
    FreeVoice(*oldest);
  }
  SamplerVoice* voice = state.freeList;
  state.freeList = voice->next;
  return voice;
}

// May change the mode: a selection mode with an empty selection, or any other mode, becomes
// kPlayRegion and starts at the patch's start locator.
std::int32_t StartFrame(const Patch& patch, char& mode) {
  const Wave& wave = *patch.wave;
  const bool selectionMode = mode == kPlaySelectionOnce || mode == kLoopSelection;
  if (selectionMode && wave.selectionEnd > wave.selectionStart) return wave.selectionStart;
  mode = kPlayRegion;
  return LocatorPosition(&wave, patch.start, kLocatorStart);
}

void SetPitch(SamplerVoice& voice, Patch& patch, float ratio, double engineRate) {
  voice.pitchRatio = PatchPitchRatio(patch);
  // The increment grows with the wave's rate over the engine's: a wave at 22050 Hz in an engine at
  // 44100 Hz advances half as fast per output frame.
  const double wanted = static_cast<double>(voice.pitchRatio) * ratio * (patch.wave->sampleRate / engineRate);
  const std::int32_t increment = ClampIncrement(wanted);
  // Voices are reused, so the slope of an earlier note has to be cleared.
  voice.glideSlope = 0.0f;
  if (patch.portamento < 1) {
    patch.lastIncrement = static_cast<std::uint32_t>(increment);
    voice.increment = increment;
    return;
  }
  // With portamento the voice begins at the pitch the patch's previous note aimed for, and
  // lastIncrement then takes the new target for the note after it. The order matters: stored
  // first, the new value would leave nothing to glide over.
  voice.increment = ClampIncrement(static_cast<double>(patch.lastIncrement));
  patch.lastIncrement = static_cast<std::uint32_t>(increment);
  voice.glideTarget = increment;
  // Milliseconds to frames: 250 at 48000 Hz is 12000 frames, and the slope is the difference
  // spread over them.
  const double glideFrames = patch.portamento / 1000.0 * engineRate;
  voice.glideSlope = static_cast<float>((increment - voice.increment) / glideFrames);
}

// The start itself; the caller holds the lists.
SamplerVoice* StartVoiceHere(Patch* patch, float ratio, float gain, char mode) {
  SamplerState& state = TheSampler();
  const double engineRate = SamplerEngineRate();
  // All refusals come before TakeVoice, so a start that cannot succeed never cuts off a sounding
  // voice. The negated comparisons also turn away NaN, and a busyCount above 0 blocks a patch held
  // by HoldPatchPlay.
  if (patch == nullptr || patch->busyCount != 0 || !IsPlayableWave(patch->wave) || !(gain > 0.0f) ||
      !std::isfinite(gain) || !(ratio > 0.0f) || !std::isfinite(ratio) || engineRate <= 0.0) {
    return nullptr;
  }
  SamplerVoice* voice = TakeVoice(state);
  if (voice == nullptr) return nullptr;
  voice->patch = patch;
  voice->key = -1;
  voice->mode = mode;
  voice->position = StartFrame(*patch, voice->mode);
  voice->start = voice->position;
  SetPitch(*voice, *patch, ratio, engineRate);
  voice->phase = 0;
  voice->level = 0;
  voice->releaseStep = 0;
  std::fill(std::begin(voice->filterOutput), std::end(voice->filterOutput), 0);
  std::fill(std::begin(voice->filterVelocity), std::end(voice->filterVelocity), 0);
  // Gain may amplify, up to eight times.
  voice->gain = std::min(gain, 8.0f);
  voice->looped = false;
  voice->releasing.store(false, std::memory_order_relaxed);
  voice->stopRequested.store(false, std::memory_order_relaxed);
  // Linked last, when the fields are set, so the active list does not hold a half-prepared voice.
  PushActive(state, *voice);
  return voice;
}

}  // namespace

// For callers that already hold the lists; unlike StartVoice it neither takes the gate nor goes
// through the mailbox.
SamplerVoice* StartVoiceUnderLock(Patch* patch, float ratio, float gain, char mode) {
  return StartVoiceHere(patch, ratio, gain, mode);
}

SamplerState& TheSampler() {
  static SamplerState state;
  return state;
}

// Lowers by one but never below 0. A failed exchange reloads the value, so when two threads lower
// a count of 1, one stores 0 and the other sees 0 and stops.
void LowerCount(std::atomic<std::int32_t>& count) {
  std::int32_t now = count.load();
  while (now > 0 && !count.compare_exchange_weak(now, now - 1)) {
  }
}

// Rounds to the nearest whole step and caps at kMaxIncrement. NaN, zero and negative values give
// 0, as the negated test catches them all.
std::int32_t ClampIncrement(double increment) {
  if (!(increment > 0.0)) return 0;
  return static_cast<std::int32_t>(std::min(increment + 0.5, kMaxIncrement));
}

// Returns 0 for a rate that is not finite or is below 1, which StartVoiceHere takes as a reason to
// refuse; it guards the division in SetPitch.
double SamplerEngineRate() {
  const double rate = EngineRate();
  return std::isfinite(rate) && rate >= 1.0 ? rate : 0.0;
}

// The caller must hold the lists. A voice already free is left alone, so freeing twice does not
// link it into the free list twice. Its next link is reused for the free list, so a loop over the
// active list has to read next beforehand.
void FreeVoice(SamplerVoice& voice) {
  SamplerState& state = TheSampler();
  if (!voice.InUse()) return;
  if (voice.previous != nullptr) {
    voice.previous->next = voice.next;
  } else {
    state.activeList = voice.next;
  }
  if (voice.next != nullptr) voice.next->previous = voice.previous;
  if (voice.patch != nullptr) {
    // Key tables store index plus 1; only entries naming this voice are cleared, since the key may
    // already have gone to another.
    const std::int16_t self = static_cast<std::int16_t>(voice.index + 1);
    for (std::int16_t& entry : voice.patch->keyVoices) {
      if (entry == self) entry = 0;
    }
  }
  voice.previous = nullptr;
  voice.next = state.freeList;
  state.freeList = &voice;
  voice.position = kFreePosition;
  voice.patch = nullptr;
}

// ---- module

std::size_t SamplerAreaBytes() { return kChannelStripCount * kMixBufferBytes + 8; }

// The cold phase reserves the mix buffers and stops at the first that cannot be had. The other
// phase reserves none of them and rebuilds tables, voice lists and program templates.
Outcome InitAdioModule(FourCC phase) {
  SamplerState& state = TheSampler();
  if (phase == kSamplerPhaseCold) {
    for (VoiceMixBuffer& buffer : state.mix) {
      void* memory = TheRawMemory().Reserve(kMixBufferBytes);
      if (memory == nullptr) return Outcome::Failed;
      buffer.sums = static_cast<std::int32_t*>(memory);  // zeroed, as the arena's areas come
      buffer.written = false;
    }
    return Outcome::Done;
  }
  BuildSamplerTables();
  BuildVoiceList();
  InitProgramTemplates();
  return Outcome::Done;
}

void ExitAdioModule() {
  // Forgets the buffers without freeing them; the memory stays with the arena it was reserved
  // from.
  for (VoiceMixBuffer& buffer : TheSampler().mix) buffer = VoiceMixBuffer{};
}

// ---- voices

void BuildVoiceList() {
  SamplerState& state = TheSampler();
  for (int i = 0; i < kVoiceCount; ++i) {
    SamplerVoice& voice = state.voices[static_cast<std::size_t>(i)];
    voice.index = static_cast<std::int16_t>(i);
    voice.key = -1;
    voice.patch = nullptr;
    voice.position = kFreePosition;
    voice.previous = i > 0 ? &state.voices[static_cast<std::size_t>(i - 1)] : nullptr;
    voice.next = i + 1 < kVoiceCount ? &state.voices[static_cast<std::size_t>(i + 1)] : nullptr;
    voice.releasing.store(false, std::memory_order_relaxed);
    voice.stopRequested.store(false, std::memory_order_relaxed);
  }
  state.freeList = &state.voices[0];
  state.activeList = nullptr;
}

// Null for an index outside the table, so a failed start reported as a negative index becomes a
// null voice.
SamplerVoice* VoiceAt(int index) {
  if (index < 0 || index >= kVoiceCount) return nullptr;
  return &TheSampler().voices[static_cast<std::size_t>(index)];
}

SamplerVoice* FirstActiveVoice() { return TheSampler().activeList; }

int ActiveVoiceCount() {
  int count = 0;
  for (const SamplerVoice* voice = TheSampler().activeList; voice != nullptr; voice = voice->next) ++count;
  return count;
}

SamplerVoice* StartVoice(EventSource source, Patch* patch, float ratio, float gain, char mode) {
  switch (source) {
    case EventSource::User: {
      // The mailbox carries a number back, so the voice returns as its index and is looked up
      // again here.
      const MailboxWord result = PostToMailbox(
          ThePlayer().mailbox,
          PlayVoiceArguments{.start = true, .patch = patch, .ratio = ratio, .gain = gain, .mode = mode});
      return VoiceAt(static_cast<int>(result));
    }
    case EventSource::Audio: {
      // While another thread holds the gate the start is refused, not postponed, and the caller
      // gets null.
      const GatePass pass{TheSampler().gate};
      return pass ? StartVoiceHere(patch, ratio, gain, mode) : nullptr;
    }
    default:
      CountRealTimeError(kVoiceSourceError);
      return nullptr;
  }
}

void StopVoice(EventSource source, SamplerVoice* voice) {
  if (voice == nullptr) return;
  switch (source) {
    case EventSource::User:
      PostToMailbox(ThePlayer().mailbox, PlayVoiceArguments{.start = false, .voice = voice->index});
      return;
    case EventSource::Audio:
      if (const GatePass pass{TheSampler().gate}) {
        FreeVoice(*voice);
      } else {
        // The lists may not be touched without the pass, so the stop is left as a request on the
        // voice itself.
        voice->stopRequested.store(true, std::memory_order_relaxed);
      }
      return;
    default:
      voice->stopRequested.store(true, std::memory_order_relaxed);
      CountRealTimeError(kVoiceSourceError);
      return;
  }
}

// Sets a flag without touching the lists, so it needs no gate; the voice stays active and keeps
// its place. Null is ignored.
void ReleaseVoice(SamplerVoice* voice) {
  if (voice != nullptr) voice->releasing.store(true, std::memory_order_relaxed);
}

void StopPatchVoices(Patch* patch) {
  if (patch == nullptr) return;
  LockAudioEngine(true);
  // The lock keeps every render pass out, so the voices can be freed now:
  // a patch being deleted is gone before the next render would free them.
  SamplerState& state = TheSampler();
  for (SamplerVoice* voice = state.activeList; voice != nullptr;) {
    // Read first, because FreeVoice relinks the voice into the free list.
    SamplerVoice* next = voice->next;
    if (voice->patch == patch) FreeVoice(*voice);
    voice = next;
  }
  LockAudioEngine(false);
}

// Holds nest through busyCount, so each call with on true needs one with on false before the patch
// can play again.
void HoldPatchPlay(Patch* patch, bool on) {
  if (patch == nullptr) return;
  LockAudioEngine(true);
  if (on) {
    // StopPatchVoices locks again inside this lock, which the counted gate permits. The outer lock
    // keeps a new voice from starting between the stop and the raised count.
    StopPatchVoices(patch);
    if (patch->busyCount < 255) ++patch->busyCount;
  } else if (patch->busyCount > 0) {
    --patch->busyCount;
  }
  LockAudioEngine(false);
}

// ---- lock

void LockAudioEngine(bool on) {
  RealTimeGate& gate = TheSampler().gate;
  if (on) {
    gate.Hold();
  } else {
    gate.Release();
  }
}

std::int32_t AudioEngineLockCount() { return TheSampler().gate.Holds(); }

void ResetSamplerVoices() {
  SamplerState& state = TheSampler();
  LockAudioEngine(true);
  BuildVoiceList();
  if (Project* project = CurrentProject()) {
    for (Patch* patch : project->slots.patches) {
      if (patch == nullptr) continue;
      // The rebuilt voices belong to no patch, so old key entries would point at voices that other
      // notes may take next.
      patch->voiceCount = 0;
      std::fill(std::begin(patch->keyVoices), std::end(patch->keyVoices), 0);
    }
  }
  // Notes still queued are dropped too, or they would start right after the reset.
  state.notes.Clear();
  state.dropKept.store(true);
  LockAudioEngine(false);
}

void ResetAudioEngine() {
  // Voices are silenced before the plug-ins clear their tails, so no old voice feeds them afresh.
  // The messages go out after the lock is released, and without a current project there are none
  // to send.
  ResetSamplerVoices();
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  for (AudioPlugIn* instance : project->slots.plugIns) {
    if (instance != nullptr) TheSoundObjectSeams().plugIns.message(instance, kResetMessage);
  }
}

// ---- notes from the GUI

void QueueVoiceStart(Patch* patch, std::int32_t eventType, std::uint32_t word, std::uint32_t extra) {
  if (patch == nullptr) return;
  SamplerState& state = TheSampler();
  // A full ring drops the note.
  state.notes.Push(QueuedPatchNote{patch, MakePlayerId(kPatchKind, patch->word), eventType, word, extra});
}

std::uint32_t PendingPatchNotes() {
  return TheSampler().notes.Count();
}

void DropPatchNotes() {
  // The render empties this ring, so it is kept out while the ring is cleared.
  LockAudioEngine(true);
  TheSampler().notes.Clear();
  LockAudioEngine(false);
}

}  // namespace velto
