/*
 * Runs small commands on whole compositions and the parts in them, mostly for the current
 * composition. Parts are reached along two chains: Next() stays inside one composition, while
 * nextOfSequence links the parts of one sequence across compositions. The helpers at the top
 * decide which parts count as real uses of a sequence and where tracks go when gaps close, and the
 * commands build on them. Commands that rewrite parts take their undo snapshot before the first
 * change, and track cleanup also holds the player while it moves data.
 */
#include "arrange/compositions/Housekeeping.h"

#include <algorithm>
#include <array>

#include "arrange/base/ArrangeRedraw.h"
#include "arrange/compositions/CompositionSwitch.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/dialogs/NamingDialogs.h"
#include "editing/session/RedrawRequests.h"
#include "gui/events/InputEvent.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Clipboards.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/Undo.h"
#include "realtime/door/Holds.h"
#include "realtime/door/Transport.h"
#include "shell/fields/PositionText.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr std::int32_t kMostBeatsPerBar = 64;

// A part counts as a use only if its composition is neither the part clipboard nor a copy. Without
// these tests a sequence left over in the clipboard alone would pass for used.
bool IsRealComposition(const Composition* composition) {
  return composition != nullptr && composition != &PartClipboard() && composition->copiedFrom == nullptr;
}

bool IsUnused(const Sequence* sequence) {
  for (const Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) {
    if (IsRealComposition(part->composition)) return false;
  }
  return true;
}

// Lays out one sequence per track, each as an endless part from tick 0. The track number advances
// only once a part exists, so skipped sequences and failed allocations leave no gaps. The walk
// ends when all kTrackCount tracks are taken, and further unused sequences are left out.
void FillWithUnusedSequences(Composition* song) {
  int track = 0;
  Part* last = nullptr;
  for (Sequence* sequence = SequenceList(); sequence != nullptr && track < kTrackCount; sequence = sequence->Next()) {
    if (sequence->copiedFrom != nullptr || !IsUnused(sequence)) continue;
    Part* part = NewPart();
    if (part == nullptr) continue;
    part->track = static_cast<std::uint8_t>(track++);
    part->start = 0;
    part->end = kEndless;
    part->sequence = sequence;
    InsertPart(song, part, last);
    last = part;
  }
}

// New track numbers: the used tracks in order, from 0; -1 for unused ones.
std::array<int, kTrackCount> RenumberedTracks(const Composition& composition, int& count) {
  // Parts on tracks 2, 5, 5 and 9 give 2 to 0, 5 to 1 and 9 to 2, with count 3. A new number is
  // never above the old one, which CleanupTracks relies on.
  std::array<bool, kTrackCount> used{};
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) used[part->track & 0x7F] = true;
  std::array<int, kTrackCount> renumbered{};
  count = 0;
  for (int track = 0; track < kTrackCount; ++track) renumbered[track] = used[track] ? count++ : -1;
  return renumbered;
}

// Builds each group anew in a zeroed array, so the bits of unused tracks drop out. Track 5 moving
// to 1 turns bit 0x04 of byte 0 into 0x40.
void RenumberMuteGroups(Composition& composition, const std::array<int, kTrackCount>& renumbered) {
  for (auto& group : composition.muteGroups) {
    std::array<std::uint8_t, 16> moved{};
    for (int track = 0; track < kTrackCount; ++track) {
      const int to = renumbered[track];
      if (to >= 0 && (group[track / 8] & (0x80 >> (track % 8))) != 0) moved[to / 8] |= 0x80 >> (to % 8);
    }
    std::copy(moved.begin(), moved.end(), std::begin(group));
  }
}

}  // namespace

void SelectRelatedParts(Sequence* sequence, bool only) {
  if (sequence == nullptr) return;
  // Unselecting has to come before the loop, or it would take back the selection just made in the
  // current composition.
  if (only && CurrentComposition() != nullptr) SelectAllParts(CurrentComposition(), 0);
  for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) {
    if (!IsRealComposition(part->composition) || part->composition->type == kKeyMapComposition) continue;
    SelectObject(part, kSelect);
  }
}

void CollectUnusedSequences() {
  Composition* song = NewCompositionDialog(kSongComposition);
  if (song == nullptr) return;
  // The song gets its parts before it becomes current, and the redraw is requested only if the
  // switch really ended on this song.
  FillWithUnusedSequences(song);
  MakeCompositionCurrent(song);
  if (WaitCompositionSwitch() == song) RequestArrangementRedraw();
}

void CycleSelectedParts() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr || composition->type != kSongComposition) return;
  Ticks lo = kEndless;
  Ticks hi = 0;
  bool any = false;
  for (const Part* part = composition->parts; part != nullptr; part = part->Next()) {
    if (!part->IsSelected()) continue;
    any = true;
    lo = std::min(lo, part->start);
    // An endless part counts with its start but not its end. Parts from 960 to 1920 and from 3840
    // to endless give the cycle 960 to 1920; endless parts alone leave hi at 0, and the cycle
    // stays as it was.
    if (part->end < kEndless) hi = std::max(hi, part->end);
  }
  if (!any || !(lo < hi && hi < kEndless)) return;
  EngineSetCycle(composition, lo, hi);
  composition->cycle = -1;
  RequestArrangementRedraw();
}

void MakeSelectedPartsEndless() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  // Taken before the first length changes, so that undo leads back to the old lengths.
  TakeUndoSnapshot(CurrentProject(), composition, false, "Change part length");
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    if (part->IsSelected()) SetPartLength(part, kEndless);
  }
}

void CleanupTracks(Composition* composition) {
  // The snapshot below is taken for the current project, so a composition of another project is
  // turned away.
  if (composition == nullptr || composition->owner == nullptr || composition->owner != CurrentProject()) return;
  TakeUndoSnapshot(CurrentProject(), composition, false, "Cleanup Tracks");
  int count = 0;
  const std::array<int, kTrackCount> renumbered = RenumberedTracks(*composition, count);
  // The player reads the parts' tracks while it plays.
  {
    const RealTimeHold hold;
    for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
      part->track = static_cast<std::uint8_t>(renumbered[part->track & 0x7F]);
    }
    // Moving in place works because the loop goes upward: the target is never above the source, so
    // each write lands on a slot already read.
    for (int track = 0; track < kTrackCount; ++track) {
      const int to = renumbered[track];
      if (to < 0) continue;
      composition->trackPlayers[to] = composition->trackPlayers[track];
      SetTrackMuteCount(composition, to, TrackMuteCount(composition, track));
      SetTrackSoloCount(composition, to, TrackSoloCount(composition, track));
    }
    // The slots from count on still hold values of tracks that moved down or were unused. They are
    // cleared after the move, which reads them, or empty tracks would keep a player or a mute.
    for (int track = count; track < kTrackCount; ++track) {
      composition->trackPlayers[track] = NoPlayerId;
      SetTrackMuteCount(composition, track, 0);
      SetTrackSoloCount(composition, track, 0);
    }
    RenumberMuteGroups(*composition, renumbered);
  }
  RequestAllLanesRedraw();
}

void AskBeatsPerBar(Composition* composition) {
  if (composition == nullptr || composition->owner == nullptr || composition->owner != CurrentProject()) return;
  // The dialog edits this local copy, so any result but OK leaves the composition untouched. The
  // clamp brings a stored 0 to 1 and 200 to 64, which also fits the signed byte.
  std::int8_t beats = static_cast<std::int8_t>(std::clamp<int>(composition->beatsPerBar, 1, kMostBeatsPerBar));
  FramedUpdate dialog;
  InitByteField(*AddUpdater(dialog), nullptr, &beats, 1, kMostBeatsPerBar);
  RunFramedUpdate(dialog, -1, -1, "Beats per Bar");
  if (dialog.resultByte != kFramedUpdateOk) return;
  composition->beatsPerBar = static_cast<std::uint8_t>(beats);
  // Stands between storing the new value and reading PositionBeatsPerBar for the snap. The snap is
  // at least one beat, so it cannot become 0.
  FetchBeatsPerBar();
  composition->owner->playSnap = std::max<std::int32_t>(PositionBeatsPerBar, 1) * kTicksPerBeat;
  RequestEditorsRedraw();
}

void EditCompositionHeader() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  if (CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0) {
    std::int16_t& offset = composition->arrangeValues[kHeaderOffsetValue];
    // The field writes straight into the composition's value, so the value is brought into the
    // field's range before the dialog opens.
    offset = static_cast<std::int16_t>(std::clamp<int>(offset, 0, kLongestHeaderOffset));
    FramedUpdate dialog;
    InitWordField(*AddUpdater(dialog), "# Tix", &offset, 0, kLongestHeaderOffset);
    RunFramedUpdate(dialog, -1, -1, "Header Offset");
    return;
  }
  TheSoundObjectSeams().shell.clearStructureFrame();
  // The command below is given only a code, so the initial part has to be current before it runs.
  SetCurrentPart(&composition->initialPart, false);
  RunUserFunc(kListEditorCode);
}

}  // namespace velto
