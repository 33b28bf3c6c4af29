/*
 * Turns captured samples into something playable in three steps. The offset worked out first
 * decides whether the new wave begins with silence or has its locator further in. The finished
 * wave then gets a patch, and a take that lasted some ticks also gets a part whose single note
 * triggers that patch. A step that fails returns null, and what was made before it stays in the
 * project.
 */
#include "sound/record/RecordTake.h"

#include <algorithm>
#include <cstring>

#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/edits/InsertSequencePart.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "sound/patch/PatchEditor.h"

namespace velto {
namespace {

constexpr int kTakeKey = 64;  // the key a patch plays at its wave's own pitch
constexpr int kTakeVelocity = 127;

Part* MakeTakePart(Project* project, Patch* patch, Wave* wave, const TakePlacement& placement) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return nullptr;
  Sequence* sequence = NewSequence(project, wave->name);
  if (sequence == nullptr) return nullptr;
  sequence->length = kEndless;
  const bool loop = composition->type == kLoopComposition;
  const Ticks bar = std::max<Ticks>(composition->beatsPerBar, 1) * kTicksPerBeat;
  // In a loop composition the part sits at 0 and the note carries the whole start tick. Otherwise
  // the part begins on the bar line: a start one beat into a bar gives p of one beat and a part
  // one beat earlier. The bar is at least one beat, so the modulo never divides by zero.
  const Ticks p = loop ? placement.startTick : placement.startTick % bar;
  const PlayerId sound = MakePlayerId(kPatchKind, patch->word);
  Event* note = NewEventWith(kNoteEvent, sound, p, MidiWord(0x90, kTakeKey, kTakeVelocity),
                             static_cast<std::uint32_t>(placement.endTick - placement.startTick));
  if (note == nullptr) return nullptr;
  InsertEvent(sequence, note, nullptr);
  return InsertSequencePart(sequence, placement.startTick - p, loop ? kEndless : placement.endTick, sound);
}

}  // namespace

std::int32_t TakeOffset(bool sequencerPlayed, std::int32_t inputLatency, std::int32_t outputLatency,
                        std::int32_t timeShift) {
  // Latencies of 300 and 500 with a shift of -1000 give -200, which becomes 200 frames of silence.
  return sequencerPlayed ? inputLatency + outputLatency + timeShift : 0;
}

Wave* MakeTakeWave(Project* project, const RecordedTake& take, std::int32_t offset, const char* name) {
  const std::int32_t channels = std::clamp(take.channels, 1, 2);
  const std::int32_t silence = offset < 0 ? -offset : 0;
  // Counted in 64 bits so that the limit is tested before narrowing: 1000 stereo frames behind 200
  // silent ones need 1200 * 2 * 2 = 4800 bytes.
  const std::int64_t bytes = (static_cast<std::int64_t>(take.Frames()) + silence) * channels * 2;
  if (bytes > 0x7FFFFFFF) return nullptr;
  Wave* wave = NewWave(project, name, static_cast<std::int32_t>(bytes));
  if (wave == nullptr) return nullptr;
  wave->sampleRate = take.rate;
  wave->channels = static_cast<std::uint8_t>(channels);
  wave->bitsPerSample = 16;
  // The silence first, the frames behind it: written into the new wave, so
  // no frame is moved over another.
  auto* samples = reinterpret_cast<std::int16_t*>(wave->Samples());
  const std::size_t before = static_cast<std::size_t>(silence) * static_cast<std::size_t>(channels);
  std::fill_n(samples, before, std::int16_t{0});
  std::copy_n(take.samples.data(), static_cast<std::size_t>(take.Frames()) * static_cast<std::size_t>(channels),
              samples + before);
  AddLocator(wave, "Start", std::max(offset, 0));
  return wave;
}

CompletedTake CompleteTake(Project* project, Wave* wave, const TakePlacement& placement, bool normalize) {
  CompletedTake done;
  if (wave == nullptr) return done;
  if (normalize) {
    auto* samples = reinterpret_cast<std::int16_t*>(wave->Samples());
    NormalizeSamples16(samples, samples + wave->dataSize / 2);
  }
  Patch* patch = NewPatch(project, true);
  if (patch == nullptr) return done;
  patch->volume = 100;
  patch->release = 1;
  SetPatchWave(patch, wave, true);
  // Start 0 picks the first locator, not frame 0 of the wave.
  if (wave->locators[0].frame >= 0) patch->start = 0;
  SetEditedPatch(patch);
  done.patch = patch;
  // The patch is already stored, so it is returned even when no part can be made.
  if (placement.endTick > placement.startTick) done.part = MakeTakePart(project, patch, wave, placement);
  return done;
}

}  // namespace velto
