/*
 * Moves or copies the selected parts of the current composition into the part clipboard and makes
 * new parts from it on paste. Parts go in with times relative to the first one, and each source
 * track's player is stored beside them, so that a paste can tell what a part was heard through
 * without its old composition. A paste reads the clipboard and inserts copies. Songs keep the
 * parts' spacing and tracks, while loops give each part an endless length and a free track.
 */
#include "arrange/parts/PartClipboardCommands.h"

#include "arrange/base/ArrangeDialogs.h"
#include "arrange/base/ArrangeRedraw.h"
#include "arrange/parts/PartCopies.h"
#include "editing/session/Snapping.h"
#include "model/objects/Clipboards.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Project.h"
#include "model/objects/Undo.h"
#include "realtime/door/Transport.h"

namespace velto {
namespace {

// The clipboard remembers the player of each source track a part came from.
void RememberTrackPlayer(const Composition& source, int track) {
  PartClipboard().trackPlayers[track] = source.trackPlayers[track];
}

// The player a clipboard part was heard through: its source track's, or its
// own where that track let each part play through its own ("Part's Player").
PlayerId HeardPlayer(const Part& part) {
  // A source track with player 5 gives 5 whatever the part's own player is; a source track set to
  // OwnPlayerId gives part.player.
  const PlayerId trackPlayer = PartClipboard().trackPlayers[part.track];
  return trackPlayer == OwnPlayerId ? part.player : trackPlayer;
}

// Pasting goes where a part drag would: snapped as the arrangement snaps.
Ticks SnappedPastePosition() {
  Ticks position = PositionInComposition();
  SnapPosition(position);
  return position;
}

void PasteIntoSong(Composition* composition) {
  Ticks position = SnappedPastePosition();
  // The question comes before the undo snapshot, so that a cancelled paste leaves neither a change
  // nor an undo step.
  if (EngineIsPlaying() && !AskPosition("Paste at position", position)) return;
  TakeUndoSnapshot(CurrentProject(), composition, false, "Paste part(s)");
  SelectAllParts(composition, 0);
  const Composition& clipboard = PartClipboard();
  Part* last = nullptr;
  for (const Part* source = clipboard.parts; source != nullptr; source = source->Next()) {
    Part* part = NewPartCopy(source);
    if (part == nullptr) break;
    part->flags |= kSelected;
    MarkPartChanged(part);
    part->player = HeardPlayer(*source);
    // A track without a player lets each pasted part play through its own.
    if (composition->trackPlayers[part->track] == NoPlayerId) composition->trackPlayers[part->track] = OwnPlayerId;
    // Clipboard times are relative, so one shift keeps the spacing: parts cut at 1000 and 1500 lie
    // at 0 and 500, and pasted at 4000 they start at 4000 and 4500.
    ShiftPart(part, position);
    InsertPart(composition, part, last);
    last = part;
  }
}

void PasteIntoLoop(Composition* composition) {
  TakeUndoSnapshot(CurrentProject(), composition, false, "Paste part(s)");
  // A negative track means that no free one is left; the loop then ends and the remaining
  // clipboard parts are not pasted.
  int track = FirstFreeTrack(composition, TheModelSeams().gui.loopComposerTrack());
  const Composition& clipboard = PartClipboard();
  Part* last = nullptr;
  for (const Part* source = clipboard.parts; source != nullptr && track >= 0; source = source->Next()) {
    Part* part = NewPartCopy(source);
    if (part == nullptr) break;
    part->flags &= ~kSelected;
    MarkPartChanged(part);
    part->track = static_cast<std::uint8_t>(track);
    part->player = OwnPlayerId;
    // The heard player goes to the track here, where a song paste gives it to the part.
    composition->trackPlayers[track] = HeardPlayer(*source);
    part->start = 0;
    part->end = kEndless;
    SetPartMuteCount(part, 0);
    InsertPart(composition, part, last);
    last = part;
    track = FirstFreeTrack(composition, track + 1);
  }
}

}  // namespace

void CutParts() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  ClearPartClipboard();
  TakeUndoSnapshot(CurrentProject(), composition, false, "Cut part(s)");
  Composition& clipboard = PartClipboard();
  Part* last = nullptr;
  Ticks anchor = 0;
  Part* next = nullptr;
  for (Part* part = composition->parts; part != nullptr; part = next) {
    // The part is about to be relinked into the clipboard's list, so its successor here has to be
    // read first.
    next = part->Next();
    if (!part->IsSelected()) continue;
    if (last == nullptr) anchor = part->start;
    RemovePart(part);
    ShiftPart(part, -anchor);
    InsertPart(&clipboard, part, last);
    RememberTrackPlayer(*composition, part->track);
    last = part;
  }
}

void CopyParts() {
  // Cleared before the composition is looked up, so that a copy without a composition or a
  // selection leaves an empty clipboard.
  ClearPartClipboard();
  const Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  Composition& clipboard = PartClipboard();
  Part* last = nullptr;
  Ticks anchor = 0;
  for (const Part* source = composition->parts; source != nullptr; source = source->Next()) {
    if (!source->IsSelected()) continue;
    Part* part = NewPartCopy(source);
    if (part == nullptr) break;
    if (last == nullptr) anchor = source->start;
    ShiftPart(part, -anchor);
    InsertPart(&clipboard, part, last);
    RememberTrackPlayer(*composition, part->track);
    last = part;
  }
}

void PasteParts() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  if (composition->type == kSongComposition) {
    PasteIntoSong(composition);
  } else if (composition->type == kLoopComposition) {
    PasteIntoLoop(composition);
  } else {
    return;
  }
  RequestAllLanesRedraw();
}

}  // namespace velto
