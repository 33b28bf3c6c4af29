// A sound added to the composition: a one-note sequence as long as the
// sound, placed as a part at the song position.
#include <algorithm>
#include <cmath>

#include "editing/session/Snapping.h"
#include "model/objects/Event.h"
#include "model/edits/InsertSequencePart.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "sound/addasound/AddASound.h"

namespace velto {
namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kMiddleKey = 64;
constexpr std::uint8_t kFullVelocity = 127;

}  // namespace

Ticks PatchSoundTicks(const Patch& patch, std::int32_t tempo) {
  const Wave* wave = patch.wave;
  if (wave == nullptr || wave->sampleRate <= 0 || patch.pitchRatio == 0) return 0;
  const double end = LocatorPosition(wave, patch.loopEnd, kLocatorEnd);
  const double begin = LocatorPosition(wave, patch.start, kLocatorStart);
  const double seconds = (end - begin) / (patch.pitchRatio / static_cast<double>(kUnitPitch)) / wave->sampleRate;
  const double ticks = tempo / 60000.0 * kTicksPerBeat * seconds + 0.5;
  // A region that ends before it starts lasts nothing; a very long one is endless.
  return static_cast<Ticks>(std::clamp(ticks, 0.0, static_cast<double>(kEndless)));
}

Sequence* NewPartForPatch(Patch* patch) {
  Project* project = patch != nullptr ? patch->owner : nullptr;
  if (project == nullptr) return nullptr;
  Ticks ticks = PatchSoundTicks(*patch, project->tempo);
  SnapToGrid(&ticks, project->grid, kSnapNearest);
  Sequence* sequence = NewSequence(project, PatchDisplayName(patch));
  if (sequence == nullptr) return nullptr;
  sequence->length = ticks;
  const PlayerId sound = MakePlayerId(kPatchKind, patch->word);
  Event* note = NewEventWith(kNoteEvent, sound, 0, MidiWord(kNoteOn, kMiddleKey, kFullVelocity),
                             static_cast<std::uint32_t>(ticks));
  if (note == nullptr) {
    DeleteSequence(sequence);
    return nullptr;
  }
  InsertEvent(sequence, note, nullptr);
  return sequence;
}

bool PlaceAtSongPosition(Sequence* sequence, PlayerId player) {
  if (sequence == nullptr) return false;
  const PlayerPartState& state = ThePlayerPartState();
  Ticks start = state.songPosition - state.compositionOrigin;
  SnapPosition(start);
  Ticks end = kEndless;
  if (sequence->length < kEndless) {
    // At least one snap step: a part that ends where it starts plays nothing.
    end = start + std::max<Ticks>(sequence->length, 1);
    SnapPositionUp(end);
    sequence->length = end - start;
  }
  return InsertSequencePart(sequence, start, end, player) != nullptr;
}

}  // namespace velto
