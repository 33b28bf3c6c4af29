/*
 * Puts a new part for a sequence on a free track of the current composition. The track, the times
 * and the part's memory are settled first, so a failure returns null before the composition is
 * written to. Then come the undo snapshot, the track's player and mute state, and the part's own
 * fields; last the part is linked in and made current.
 */
#include "model/edits/InsertSequencePart.h"

#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"

namespace velto {
namespace {

int TrackFor(const Composition& composition) {
  // A loop composition starts its search at the track the GUI names, other types at 0. The caller
  // takes a negative result as no free track.
  const int from = composition.type == kLoopComposition ? TheModelSeams().gui.loopComposerTrack() : 0;
  return FirstFreeTrack(&composition, from);
}

// Onto the project's grid, or onto bars when it has none.
Ticks Snapped(const Composition& composition, Ticks position, int mode) {
  const Project* project = composition.owner;
  if (project != nullptr && project->grid != nullptr && project->grid->events != nullptr) {
    SnapToGrid(&position, project->grid, mode);
    return position;
  }
  // Without a usable beat count a bar has 4 beats, or 3840 ticks.
  const Ticks bar = (composition.beatsPerBar > 0 ? composition.beatsPerBar : 4) * kTicksPerBeat;
  // Position 5000 with bars of 3840 gives 3840 here; at-or-after then yields 7680, nearest stays
  // at 3840. Exactly half a bar rounds up.
  const Ticks below = position - WrapTicks(position, bar);
  if (mode == kSnapAtOrAfter) return below == position ? position : below + bar;
  return position - below >= bar / 2 ? below + bar : below;
}

// The player the sequence's events agree on; OwnPlayerId when they differ;
// the MIDI input player when none carries one.
PlayerId PlayerOfEvents(const Sequence& sequence) {
  // Kept apart from the player value, so the first event with a player is accepted without a
  // comparison.
  bool found = false;
  PlayerId agreed = NoPlayerId;
  for (const Event* event = sequence.events; event != nullptr; event = event->Next()) {
    if (!EventHasPlayer(event)) continue;
    if (found && event->player != agreed) return OwnPlayerId;
    agreed = event->player;
    found = true;
  }
  return found ? agreed : MidiInputPlayer(true);
}

}  // namespace

Part* InsertSequencePart(Sequence* sequence, Ticks start, Ticks end, PlayerId player) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr || sequence == nullptr) return nullptr;
  const int track = TrackFor(*composition);
  if (track < 0) return nullptr;
  if (composition->type == kLoopComposition) {
    start = 0;
    end = kEndless;
  } else if (composition->type == kSongComposition) {
    if (start < 0) {
      const PlayerPartState& state = ThePlayerPartState();
      start = Snapped(*composition, state.songPosition - state.compositionOrigin, kSnapNearest);
    }
    if (end < 0) {
      // Uses the start already snapped above: 3840 plus a length of 4000 is 7840, which goes up to
      // 11520. An endless length skips the snapping and stays exactly kEndless.
      end = sequence->length >= kEndless ? kEndless
                                         : Snapped(*composition, start + sequence->length, kSnapAtOrAfter);
    }
  }
  Part* part = NewPart();
  if (part == nullptr) return nullptr;
  // Has to precede the first write to the composition, the track's player below.
  TakeUndoSnapshot(composition->owner, composition, false, "Insert part");
  if (player == NoPlayerId) player = PlayerOfEvents(*sequence);
  composition->trackPlayers[track] = player;
  part->player = player;
  TheModelSeams().gui.redrawLanes(RedrawWhile::kArrangementHosted, track);
  composition->muteSolo[track][0] = 0;
  composition->muteSolo[track][1] = 0;
  part->track = static_cast<std::uint8_t>(track);
  part->sequence = sequence;
  part->start = start;
  part->end = end;
  InsertPart(composition, part, nullptr);
  SetCurrentPart(part, true);
  return part;
}

}  // namespace velto
