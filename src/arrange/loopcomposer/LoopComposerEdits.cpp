// The Loop Composer's edits of a track: a sequence for the track (a new
// endless part when it has none), the knobs' values, the eraser and the
// copy of the parts that are heard.
#include <algorithm>
#include <cmath>
#include <vector>

#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/parts/PartClipboardCommands.h"
#include "controls/dialogs/NamingDialogs.h"
#include "controls/pools/ObjectPools.h"
#include "editing/session/EditSession.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Undo.h"

namespace velto {
namespace {

Composition* Loop() { return TheLoopComposer().composition; }

// Snapshots the whole composition, so it has to run before the edit it names.
void Snapshot(const char* name) { TakeUndoSnapshot(CurrentProject(), Loop(), false, name); }

// A knob's 0 to 1 on the range -span .. span, rounded half away from zero.
int KnobToValue(float value, int span) {
  // With span 127, a knob at 0.25 gives 63.5 - 127 = -63.5, rounded to -64. The ends 0 and 1 give
  // exactly -span and span.
  return static_cast<int>(std::lround(value * static_cast<float>(2 * span) - static_cast<float>(span)));
}

// Tests the wide value before callers narrow it to int, so a code that belongs to another cell
// cannot wrap into a valid track number.
bool TrackInRange(std::intptr_t track) { return track >= 0 && track < kTrackCount; }

// The part is allocated before the snapshot, so a failed allocation leaves no undo step, and the
// composition is changed only after it. Returns null when no part could be made.
Part* NewLoopPart(int track, Sequence* sequence) {
  Part* part = NewPart();
  if (part == nullptr) return nullptr;
  Snapshot("Insert part");
  const CommonPartSettings common = FindCommonPartSettings(sequence);
  part->track = static_cast<std::uint8_t>(track);
  part->start = 0;
  part->end = kEndless;
  part->sequence = sequence;
  part->shift = common.shift;
  part->player = common.player;
  SetPartTranspose(part, common.transpose);
  SetPartVelocityOffset(part, common.velocity);
  // A player already chosen for the track stays; only a track without one takes over the
  // sequence's common player.
  if (Loop()->trackPlayers[track] == NoPlayerId) Loop()->trackPlayers[track] = common.player;
  InsertPart(Loop(), part, nullptr);
  return part;
}

}  // namespace

// The code is the cell's code plus the track number, as TurnKnob passes it, so subtracting each
// cell code in turn tells which knob moved. No snapshot is taken here, because this runs during
// the turn and TurnKnob has already taken one for the whole gesture.
void LoopComposerKnobChanged(float value, std::intptr_t code) {
  const std::intptr_t transposeTrack = code - static_cast<std::intptr_t>(kTransposeCell);
  if (TrackInRange(transposeTrack)) {
    const int track = static_cast<int>(transposeTrack);
    if (Part* part = FirstPartOnTrack(track); part != nullptr) {
      SetPartTranspose(part, KnobToValue(value, 24));
      DrawTransposeCell(track, part);
    }
    return;
  }
  const std::intptr_t velocityTrack = code - static_cast<std::intptr_t>(kVelocityCell);
  if (!TrackInRange(velocityTrack)) return;
  const int track = static_cast<int>(velocityTrack);
  if (Part* part = FirstPartOnTrack(track); part != nullptr) {
    SetPartVelocityOffset(part, KnobToValue(value, 127));
    DrawVelocityCell(track, part);
  }
}

// Mode 'N' asks for a new sequence; any other mode opens the pool, starting from the track's
// present sequence if it has one.
void AssignSequenceToTrack(int track, char mode) {
  if (Loop() == nullptr || track < 0 || track >= kTrackCount) return;
  Part* part = FirstPartOnTrack(track);
  Sequence* chosen = mode == 'N' ? NewSequenceDialog(nullptr, 0)
                                 : OpenSequencePool(part != nullptr ? part->sequence : nullptr, false);
  // A cancelled choice ends here, before any snapshot, so neither the composition nor the undo
  // list changes.
  if (chosen == nullptr) return;
  if (part != nullptr) {
    Snapshot("Change part sequence");
    SetPartSequence(part, chosen);
  } else {
    NewLoopPart(track, chosen);
  }
  SetLoopComposerTrack(track);
}

// Both ends are included, and they are limited to the existing tracks. From each track it removes
// the first part, the one its row shows.
void EraseTrackParts(int first, int last) {
  Composition* loop = Loop();
  if (loop == nullptr) return;
  first = std::max(first, 0);
  last = std::min(last, kTrackCount - 1);
  // A stroke over empty rows leaves the undo step before it in place.
  bool anyPart = false;
  for (int t = first; t <= last && !anyPart; ++t) anyPart = FirstPartOnTrack(t) != nullptr;
  if (!anyPart) return;
  Snapshot("Delete part(s)");
  for (int t = first; t <= last; ++t) {
    Part* part = FirstPartOnTrack(t);
    if (part == nullptr) continue;
    // Without a player the row is then drawn empty over its full width, header included.
    loop->trackPlayers[t] = NoPlayerId;
    // Taken out of the composition before it is freed, so the list never points to freed memory.
    RemovePart(part);
    FreePart(part);
    DrawLoopComposerRow(t);
  }
  // The current part may be one of those just freed, so it is set anew from the current track.
  SetCurrentPart(PartOnCurrentTrack(), true);
}

// CopyParts works on the selection, so the unmuted parts are selected for the duration of the call
// and the user's own selection is put back afterwards.
void CopyUnmutedParts() {
  Composition* loop = Loop();
  if (loop == nullptr) return;
  std::vector<Part*> selected;
  for (Part* p = loop->parts; p != nullptr; p = p->Next()) {
    // Noted before the flag is overwritten in this same pass; afterwards the old selection could
    // not be told from the new one.
    if (p->IsSelected()) selected.push_back(p);
    if (IsTrackMuted(loop, p->track)) {
      p->flags &= static_cast<std::uint16_t>(~kSelected);
    } else {
      p->flags |= kSelected;
    }
  }
  CopyParts();
  for (Part* p = loop->parts; p != nullptr; p = p->Next()) p->flags &= static_cast<std::uint16_t>(~kSelected);
  for (Part* p : selected) p->flags |= kSelected;
}

}  // namespace velto
