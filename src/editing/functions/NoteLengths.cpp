// Legato Length, Quantize Length and Note-Off At.
#include "editing/functions/NoteLengths.h"

#include <algorithm>
#include <limits>

#include "controls/updaters/FramedUpdate.h"
#include "editing/session/EditSession.h"
#include "editing/functions/FunctionFrame.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

// The dialogs get the addresses of these fields and the commands read them back afterwards. The
// values last until ResetNoteLengthOptions.
NoteLengthOptions noteLengthOptions;

bool IsLengthenedNote(const Event& event) { return event.type == kNoteEvent; }

// A note length from a signed tick count: at least 1, at most what a
// signed 32-bit length holds.
std::uint32_t NoteLength(std::int64_t ticks) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ticks, 1, std::numeric_limits<std::int32_t>::max()));
}

// The note that ends `note` legato: the first note after it in the list that
// starts later and, while the filter asks for events in range, is shown.
const Event* NextLaterNote(const Event& note, bool onlyShown) {
  // Notes at the same position are passed over, so the notes of a chord all end at the same later
  // note: with three notes at 0 and one at 96, each of the three finds the one at 96.
  for (const Event* e = note.Next(); e != nullptr; e = e->Next()) {
    if (e->type != kNoteEvent || e->position <= note.position) continue;
    if (onlyShown && (e->flags & kShown) == 0) continue;
    return e;
  }
  return nullptr;
}

// Turns the song position into one relative to the part's start: note-off at 1000 in a part
// starting at 768 becomes 232. A part starting after the note-off gives a negative value, which
// NoteLength later raises to one tick.
void ChangeLengthsOfPart(Sequence* sequence, const Part& part) {
  NoteOffAtInSequence(sequence, std::int64_t{noteLengthOptions.noteOffAt} - part.start);
}

}  // namespace

NoteLengthOptions& TheNoteLengthOptions() { return noteLengthOptions; }
void ResetNoteLengthOptions() { noteLengthOptions = NoteLengthOptions{}; }

void LegatoLengthInSequence(Sequence* sequence, std::int32_t overlap) {
  const bool onlyShown = TheEditModule().filter.onlyInRange;
  const Ticks length = sequence->length;
  InPlacePass(
      sequence, IsLengthenedNote,
      [=](Event& note) {
        const Event* next = NextLaterNote(note, onlyShown);
        if (next == nullptr && length >= kEndless) return;  // the last notes of an endless sequence keep theirs
        // Without a later note the sequence's end serves as the next start.
        const Ticks end = next != nullptr ? next->position : length;
        // A negative overlap leaves a gap: a note at 0 with the next at 96 and overlap -1 gets
        // length 95.
        note.length = NoteLength(std::int64_t{end} - note.position + overlap);
      },
      false);
}

void QuantizeLengthInSequence(Sequence* sequence, const Sequence* grid) {
  InPlacePass(
      sequence, IsLengthenedNote,
      [grid](Event& note) {
        const std::int64_t end = std::int64_t{note.position} + static_cast<std::int32_t>(note.length);
        // SnapToGrid works on Ticks, so the 64-bit end is first brought into the range below
        // kEndless.
        Ticks snapped = static_cast<Ticks>(std::clamp<std::int64_t>(end, 0, kEndless - 1));
        SnapToGrid(&snapped, grid, kSnapNearest);
        note.length = NoteLength(std::int64_t{snapped} - note.position);
      },
      false);
}

// A note that starts at or after `noteOff` keeps its place and shrinks to one tick.
void NoteOffAtInSequence(Sequence* sequence, std::int64_t noteOff) {
  InPlacePass(
      sequence, IsLengthenedNote, [noteOff](Event& note) { note.length = NoteLength(noteOff - note.position); }, false);
}

void LegatoLength() {
  FramedUpdate dialog;
  InitIntField(*AddUpdater(dialog), "Overlap", &noteLengthOptions.overlap, -kMostOverlap, kMostOverlap);
  if (!RunFunctionOptions(dialog)) return;
  const std::int32_t overlap = noteLengthOptions.overlap;
  RunSequenceFunction([overlap](Sequence* sequence, const Part&) { LegatoLengthInSequence(sequence, overlap); });
}

void QuantizeLength() {
  const Project* project = CurrentProject();
  const Sequence* grid = project != nullptr ? project->grid : nullptr;
  RunSequenceFunction([grid](Sequence* sequence, const Part&) { QuantizeLengthInSequence(sequence, grid); });
}

void NoteOffAt() {
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Note-off at", &noteLengthOptions.noteOffAt, kSongPosition);
  if (!RunFunctionOptions(dialog)) return;
  // ChangeLengthsOfPart reads the option itself, so this has to run after the dialog has set it.
  RunSequenceFunction(ChangeLengthsOfPart);
}

}  // namespace velto
