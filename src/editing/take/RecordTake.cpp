// A MIDI take: the recorded events become events of a sequence, in a new
// part or in the current part's sequence.
#include "editing/take/RecordTake.h"

#include <algorithm>

#include "controls/dialogs/NamingDialogs.h"
#include "controls/widgets/ProgressBar.h"
#include "editing/RecordedEvents.h"
#include "editing/functions/SequenceLength.h"
#include "editing/session/EditSession.h"
#include "editing/session/PositionDialogs.h"
#include "editing/session/Snapping.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Grids.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"

namespace velto {

namespace {

constexpr FourCC kTakeRealTimeModule = MakeCode("RLTM");
constexpr std::int32_t kTakeWhileRecording = 1967;
constexpr Ticks kShortestTake = 24;
constexpr std::uint32_t kTakeUnknownLength = 0xFFFFFFFFu;
constexpr char kTakeUndoText[] = "New Recording";
constexpr char kInsertingTitle[] = "Inserting recording ...";
constexpr char kKeptTakeName[] = "Recording";
constexpr int kOneBeatGrid = 0;

// The arrangement snaps by its own mode ('B' whole bars, 'b' the one-beat
// grid) only while it is the hosted editor; else the project's grid.
Ticks SnapToStructure(Ticks position, int mode) {
  const char snap = ArrangementHosted() ? TheEditModule().arrangeSnapMode : 0;
  if (snap == 'B') {
    const Composition* composition = CurrentComposition();
    const std::int64_t bar =
        std::int64_t{kTicksPerBeat} * std::max<int>(composition != nullptr ? composition->beatsPerBar : 4, 1);
    const std::int64_t down = position - FloorMod(position, bar);
    const bool up = (mode == kSnapAtOrAfter && down != position) || mode == kSnapAfter;
    return static_cast<Ticks>(std::min<std::int64_t>(up ? down + bar : down, kEndless - 1));
  }
  const Project* project = CurrentProject();
  const Sequence* grid = snap == kSnapBeats ? BuiltInGrid(kOneBeatGrid) : nullptr;
  if (grid == nullptr && project != nullptr) grid = project->grid;
  SnapToGrid(&position, grid, mode);
  return position;
}

struct Take {
  Event* events = nullptr;
  Sequence* sequence = nullptr;
  Ticks start = 0;
  bool newPart = true;
  bool rotate = false;
  Ticks left = 0;
  Ticks cycle = 0;   // right - left while rotating
  Ticks last = 0;    // the largest time in the take
};

void Undone(Take& take) {
  FreeEventList(take.events);
  take.events = nullptr;
  BriefMessage("Recording undone");
}

// Where the take goes; false when the user cancelled. One Undo takes the
// whole take back: a take into the current part's sequence snapshots that
// sequence before anything of it changes (so Overwrite and a new length
// are undone with the events); a take into a new part snapshots the
// composition before the part comes (so Undo takes the part away).
bool ChooseSequence(Take& take) {
  Project* project = CurrentProject();
  if (Part* part = CurrentPart(); part != nullptr && part->sequence != nullptr) {
    const std::int32_t answer = Question({"Merge", "Overwrite", "New Part", kCancel}, "Put recording into %s ?",
                                         SequenceDisplayName(part->sequence));
    if (answer < 0) return false;
    if (answer <= 1) {
      take.sequence = part->sequence;
      take.start = PartStart(part);
      take.newPart = false;
      TakeUndoSnapshot(project, take.sequence, false, kTakeUndoText);
      if (answer == 1) {
        HoldSequencePlay(take.sequence, true);
        ClearSequence(take.sequence);
        HoldSequencePlay(take.sequence, false);
      }
      return true;
    }
  }
  take.sequence = NewTakeSequence(project);
  return take.sequence != nullptr;
}

// A cycle without length has nothing to rotate into.
void AskRotation(Take& take) {
  const Composition* composition = CurrentComposition();
  if (composition == nullptr || composition->cycle == 0) return;
  const std::int64_t length = std::int64_t{composition->rightLocator} - composition->leftLocator;
  if (length <= 0 || composition->rightLocator >= kEndless) return;
  Question_yn("Rotate recording into cycle ?");
  if (AnswerKey() != kYesKey) return;
  take.rotate = true;
  take.left = composition->leftLocator;
  take.cycle = static_cast<Ticks>(length);
  take.start = take.left;
}

// Recorded TickCounter values become sequence times.
void PlaceTimes(Take& take) {
  const Ticks origin = EnginePlayPositions().compositionOrigin;
  take.last = 0;
  for (Event* e = take.events; e != nullptr; e = e->Next()) {
    std::int64_t t = e->position;
    if (take.rotate) t = take.left + FloorMod(t - origin - take.left, take.cycle);
    t = std::clamp<std::int64_t>(t - take.start, 0, kEndless - 1);
    e->position = static_cast<Ticks>(t);
    take.last = std::max(take.last, e->position);
  }
}

Ticks ProposedLength(Ticks last) {
  return std::max(SnapToStructure(static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{last} + 1, kEndless - 1)),
                                  kSnapAtOrAfter),
                  kShortestTake);
}

void FitLength(Take& take) {
  Sequence* sequence = take.sequence;
  if (sequence->events == nullptr) {
    ChangeSequenceLength(sequence, ProposedLength(take.last), kAskHow);
    return;
  }
  if (sequence->length >= kEndless || take.last < sequence->length) return;
  const std::int32_t answer = Question({"Adapt length", "Rotate events"}, "Recording exceeds sequence-length");
  if (answer != 0) return;  // events beyond the end are folded
  // A cancelled length dialog folds the events instead of asking for ever.
  Ticks length = ProposedLength(take.last);
  while (AskTakeLength(sequence, &length)) {
    if (length > take.last) {
      ChangeSequenceLength(sequence, length, kAskHow);
      return;
    }
    length = ProposedLength(take.last);
  }
}

// Note-offs only serve to find lengths; composition switches belong to jam takes.
bool Kept(const Event& e) { return e.type != kCompositionSwitchEvent && (e.type != kNoteEvent || IsNoteOn(e)); }

// The distance to the next recorded event of the same key and channel.
Ticks NoteLength(const Take& take, const Event& note) {
  const std::uint8_t status = MidiWordByte(note.data, 0);
  const std::uint8_t key = MidiWordByte(note.data, 1);
  for (const Event* e = note.Next(); e != nullptr; e = e->Next()) {
    if (e->type != kNoteEvent || (MidiWordByte(e->data, 0) & 0x0F) != (status & 0x0F) ||
        MidiWordByte(e->data, 1) != key) {
      continue;
    }
    std::int64_t length = std::int64_t{e->position} - note.position;
    if (length >= 1) return static_cast<Ticks>(length);
    if (!take.rotate) return kDefaultNoteLength;
    length += (1 - length + take.cycle - 1) / take.cycle * std::int64_t{take.cycle};
    return static_cast<Ticks>(length);
  }
  return kDefaultNoteLength;
}

void Quantise(Event& e) {
  const Project* project = CurrentProject();
  Ticks snapped = e.position;
  SnapToGrid(&snapped, project != nullptr ? project->grid : nullptr, kSnapNearest);
  // A shift the event brings along (a record function quantises as it
  // collects) is kept: the shift always leads back to where it was played.
  const std::int64_t shift = e.quantizeShift + (std::int64_t{e.position} - snapped);
  e.quantizeShift = static_cast<std::int16_t>(std::clamp<std::int64_t>(shift, -32768, 32767));
  e.position = std::max(snapped, 0);
}

// `shown`: with the progress box (not while the display is gone).
void InsertTake(Take& take, bool shown) {
  Sequence* sequence = take.sequence;
  const bool loops = sequence->length > 0 && sequence->length < kEndless;
  const Ticks first = take.events != nullptr ? take.events->position : 0;
  // Escape cannot stop a take half inserted: the rest of it would be lost.
  if (shown) BeginProgress(kInsertingTitle, first, take.last, false);
  HoldSequencePlay(sequence, true);
  for (Event* e = take.events; e != nullptr; e = e->Next()) {
    if (!Kept(*e)) continue;
    e->flags = 0;
    if (e->type == kNoteEvent && e->length == kTakeUnknownLength) e->length = static_cast<std::uint32_t>(NoteLength(take, *e));
    if (e->type == kNoteEvent && EngineRecordQuantiseOn()) Quantise(*e);
    if (loops && e->position >= sequence->length) e->position %= sequence->length;
  }
  // Lengths are known now; note-offs and switches go, the rest moves in.
  Event* previous = nullptr;
  Event* e = take.events;
  take.events = nullptr;
  while (e != nullptr) {
    Event* next = e->Next();
    e->next = nullptr;
    e->previous = nullptr;
    if (Kept(*e)) {
      InsertEvent(sequence, e, previous);
      previous = e;
      if (shown) UpdateProgress(e->position, nullptr);
    } else {
      FreeEvent(e);
    }
    e = next;
  }
  HoldSequencePlay(sequence, false);
  if (shown) EndProgress();
}

void AddTakePart(const Take& take) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  TakeUndoSnapshot(CurrentProject(), composition, false, kTakeUndoText);
  Part* part = NewPart();
  if (part == nullptr) return;
  InitPart(part);
  const int track = FirstFreeTrack(composition, 0);
  part->track = static_cast<std::uint8_t>(track < 0 ? 0 : track);
  part->start = take.start;
  const Ticks length = take.sequence->length;
  part->end = length >= kEndless ? kEndless
                                 : static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{take.start} + length, kEndless - 1));
  part->sequence = take.sequence;
  InsertPart(composition, part, nullptr);
}

}  // namespace

Ticks TakeStartAt(Ticks now) { return SnapToStructure(now, kSnapAtOrBefore); }

// The dialog makes the sequence in the current project, which is the one
// the take belongs to.
Sequence* NewTakeSequence(Project*) { return NewSequenceDialog(nullptr, 0); }

bool AskTakeLength(Sequence*, Ticks* length) { return AskLength("New Length ...", *length); }

void TakeRecording() {
  if (EngineIsRecording()) {
    ReportError(0, kTakeRealTimeModule, kTakeWhileRecording);
    return;
  }
  Take take;
  take.events = EngineTakeRecordedEvents();
  if (take.events == nullptr) return;
  take.start = EngineRecordStart();
  if (!ChooseSequence(take)) {
    Undone(take);
    return;
  }
  AskRotation(take);
  PlaceTimes(take);
  FitLength(take);
  InsertTake(take, true);
  if (take.newPart) AddTakePart(take);
}

void KeepTakeUnasked(bool midi) {
  Take take;
  take.events = EngineTakeRecordedEvents();
  if (take.events == nullptr) return;
  take.start = EngineRecordStart();
  // What the take would ask is answered as a new part would have it; the
  // new sequence is in no part yet, so its length is set directly.
  if (midi && CurrentComposition() != nullptr) {
    take.sequence = NewSequence(CurrentProject(), kKeptTakeName);
  }
  if (take.sequence == nullptr) {
    FreeEventList(take.events);
    return;
  }
  PlaceTimes(take);
  take.sequence->length = ProposedLength(take.last);
  InsertTake(take, false);
  AddTakePart(take);
}

}  // namespace velto
