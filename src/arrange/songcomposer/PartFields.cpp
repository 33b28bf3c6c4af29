// Editing the current part's fields from the Song Composer's info line:
// its sequence, its sequence's length, its player, transpose and velocity
// offset, and (the Extra column) its start, end, shift and whether its
// notes stop at its end.
#include <cstdint>

#include "arrange/base/ArrangeDialogs.h"
#include "arrange/base/ArrangeRedraw.h"
#include "arrange/songcomposer/SongComposer.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/pools/ObjectPools.h"
#include "controls/updaters/Updater.h"
#include "editing/session/EditSession.h"
#include "editing/events/EventColumns.h"
#include "editing/session/RedrawRequests.h"
#include "gui/fonts/Font.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/sounds/SoundChoice.h"

namespace velto {
namespace {

constexpr std::uint32_t kPartSoundFilter = 0x27FFF;
constexpr std::int32_t kLargestShift = 959;
constexpr std::int32_t kLargestOffset = 127;

// Where the pop-up of an info-line column opens: under the column's left
// edge, on the row of the part's values.
struct ScreenPoint {
  std::int32_t y;
  std::int32_t x;
};
ScreenPoint ColumnPoint(std::size_t column) {
  const Rect window = TheSongComposer().Bounds();
  const std::int32_t y0 = TheEditSession().infoLine.top + FontHeight(kSmallFont);
  return {window.top + y0, window.left + TheInfoColumns()[column]};
}

void Snapshot(Composition* composition, const char* name) {
  TakeUndoSnapshot(CurrentProject(), composition, false, name);
}

void MarkPartsPlaying(const Sequence* sequence) {
  for (Part* p = sequence != nullptr ? sequence->parts : nullptr; p != nullptr; p = p->nextOfSequence) {
    MarkPartChanged(p);
  }
}

void ChangeSequence(Part* current) {
  Sequence* chosen = OpenSequencePool(current->sequence, false);
  if (chosen == nullptr) return;
  Composition* composition = current->composition;
  const bool all = ConfirmUpdateAllSelected();
  Snapshot(composition, "Change part sequence");
  for (Part* x = composition->parts; x != nullptr; x = x->Next()) {
    if (x != current && !(all && x->IsSelected())) continue;
    MarkPartsPlaying(x->sequence);
    SetPartSequence(x, chosen);
    MarkPartsPlaying(chosen);
  }
}

void ChangeLength(const Part* current) {
  const ScreenPoint at = ColumnPoint(1);
  if (EditSequenceLengthAt(current->sequence, at.y, at.x)) MarkPartsPlaying(current->sequence);
}

void ChangePlayer(Part* current) {
  Composition* composition = current->composition;
  if (composition->trackPlayers[current->track] != OwnPlayerId) return BriefMessage("Player set by Track");
  Snapshot(composition, "Change Part Player");
  const ScreenPoint at = ColumnPoint(2);
  PlayerId chosen = current->player;
  if (!ChooseSound(at.y, at.x, nullptr, &chosen, kPartSoundFilter, kPartPlayerContext)) return;
  current->player = chosen;
  if (ConfirmUpdateAllSelected()) {
    for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
      if (p->IsSelected()) p->player = chosen;
    }
  }
  SetFocusPlayer(chosen, true);
}

// Trp and Vel: the part's value in a pop-up, then, after the question,
// the same value for every selected part. A pop-up left with Escape asks
// nothing and changes no part.
struct OffsetField {
  std::size_t column;
  const char* undoName;
  std::int8_t (*get)(const Part*);
  void (*set)(Part*, int);
};
constexpr OffsetField kTransposeField{3, "Change part Trp", PartTranspose, SetPartTranspose};
constexpr OffsetField kVelocityField{4, "Change part Vel", PartVelocityOffset, SetPartVelocityOffset};

void SetOffset(const OffsetField& field, Part* part, std::int8_t value) {
  if (field.get(part) == value) return;
  field.set(part, value);
  MarkPartChanged(part);
}

void ChangeOffset(Part* current, const OffsetField& field) {
  Composition* composition = current->composition;
  Snapshot(composition, field.undoName);
  std::int8_t value = field.get(current);
  const ScreenPoint at = ColumnPoint(field.column);
  if (!AskSignedByteAt(value, kLargestOffset, at.y, at.x)) return;
  SetOffset(field, current, value);
  if (!ConfirmUpdateAllSelected()) return;
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (p->IsSelected()) SetOffset(field, p, value);
  }
}

// The Extra dialog's copies of the part's values.
struct ExtraValues {
  std::int32_t start;
  std::int32_t end;
  std::int16_t shift;
  std::int8_t notesStop;
};

bool AskExtraValues(ExtraValues& values) {
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Start", &values.start, kSongPosition);
  InitPositionField(*AddUpdater(dialog), "End", &values.end, kEndPosition);
  InitWordField(*AddUpdater(dialog), "Shift", &values.shift, -kLargestShift, kLargestShift);
  InitByteSwitchField(*AddUpdater(dialog), "Notes stop at Parts' end", &values.notesStop);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  return dialog.resultByte == kFramedUpdateOk;
}

void PlaceInTime(Part* part, const ExtraValues& values) {
  if (values.start == part->start && values.end == part->end && values.shift == part->shift) return;
  if (values.start >= values.end) return;
  if (values.start + values.shift < 0) return BriefMessage("Cannot shift before 0");
  RemovePart(part);
  part->start = values.start;
  part->end = values.end;
  part->shift = values.shift;
  InsertPart(part->composition, part, nullptr);
  RedrawLanes(RedrawWhile::kArrangementHosted, part->track);
  SetCurrentPart(part, true);
}

void ChangeExtra(Part* current) {
  Snapshot(current->composition, "Change part parameter(s)");
  ExtraValues values{current->start, current->end, current->shift,
                     static_cast<std::int8_t>((current->options & kNotesStopAtPartEnd) != 0 ? -1 : 0)};
  if (!AskExtraValues(values)) return;
  PlaceInTime(current, values);
  if (values.notesStop != 0) {
    current->options |= kNotesStopAtPartEnd;
  } else {
    current->options &= ~kNotesStopAtPartEnd;
  }
  MarkPartChanged(current);
}

}  // namespace

bool ConfirmUpdateAllSelected() {
  if (!HasSeveralSelectedParts(TheSongComposer().composition)) return false;
  return Question({"OK", kCancel}, "Update all selecteds ?") == 0;
}

void EditCurrentPartField(char code) {
  Part* current = CurrentPart();
  if (current == nullptr) return CommonMessage(2);
  const Composition* composition = current->composition;
  if (composition == nullptr || current == &composition->initialPart || composition->type == kKeyMapComposition) {
    return BriefMessage("Not for this kind of part");
  }
  switch (code) {
    case 'S': return ChangeSequence(current);
    case 'L': return ChangeLength(current);
    case 'P': return ChangePlayer(current);
    case '1': return ChangeOffset(current, kTransposeField);
    case '2': return ChangeOffset(current, kVelocityField);
    case 'X': return ChangeExtra(current);
    default: return;
  }
}

}  // namespace velto
