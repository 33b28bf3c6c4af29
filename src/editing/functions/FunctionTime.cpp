/*
 * Moves events in time and keeps what is needed to take quantizing back. A command asks for its
 * options where it has a dialog, then hands RunSequenceFunction a pass that runs once per
 * sequence, even when several selected parts play it. Since a new position can mean a new place in
 * the list, moved events are taken out and put back rather than edited where they stand. The
 * option record is shared by the dialogs and the passes. Quantizing adds the reverse of each move
 * to the event's quantizeShift; undo adds that to the position and clears it, while fix only
 * clears it.
 */
#include "editing/functions/FunctionTime.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/FunctionFrame.h"
#include "kernel/messages/Message.h"
#include "kernel/bytes/Random.h"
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

// The row order follows kRotateLeft, kRotateRight and kRotateRandom, because the list field works
// on the number in rotateDirection.
constexpr char kDirectionTexts[3][8] = {"Left", "Right", "Random"};
// The song-position field of Insert and Delete Time ends at 8000 bars of 4/4.
constexpr std::int32_t kLatestShiftStart = 30720000;

TimeFunctionOptions timeFunctionOptions;

// Takes 64 bits so that a sum may leave the range of Ticks before it is cut back. The upper bound
// stays one below kEndless, the value that marks a sequence without an end.
Ticks ClampPosition(std::int64_t position) {
  return static_cast<Ticks>(std::clamp<std::int64_t>(position, 0, kEndless - 1));
}

const Sequence* TimeFunctionGrid() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->grid : nullptr;
}

void QuantizeWithOptions(std::int32_t type, std::int32_t factor) {
  const Sequence* grid = TimeFunctionGrid();
  RunSequenceFunction([&](Sequence* sequence, const Part&) { QuantizeSequence(sequence, type, factor, grid); });
}

bool AskQuantizeOptions() {
  FramedUpdate dialog;
  InitEventTypeField(*AddUpdater(dialog), "Type", &timeFunctionOptions.quantizeType);
  InitIntField(*AddUpdater(dialog), "Q Factor", &timeFunctionOptions.quantizeFactor, 1, 100);
  return RunFunctionOptions(dialog);
}

bool AskRotateOptions() {
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Rotate-factor", &timeFunctionOptions.rotateFactor, kLength);
  InitIntListField(*AddUpdater(dialog), "Direction", &timeFunctionOptions.rotateDirection, kDirectionTexts, 3,
                   sizeof kDirectionTexts[0], 0);
  return RunFunctionOptions(dialog);
}

bool AskShiftOptions() {
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Start time", &timeFunctionOptions.shiftStart, kSongPosition);
  InitPositionField(*AddUpdater(dialog), "Length", &timeFunctionOptions.shiftLength, kLength);
  return RunFunctionOptions(dialog);
}

}  // namespace

TimeFunctionOptions& TheTimeFunctionOptions() { return timeFunctionOptions; }
void ResetTimeFunctionOptions() { timeFunctionOptions = TimeFunctionOptions{}; }

// The sum is formed in 64 bits before the clamp. Once a bound is hit, undo can no longer bring the
// event back to its exact old position.
std::int16_t AddQuantizeShift(std::int16_t shift, std::int64_t delta) {
  constexpr std::int64_t kLow = std::numeric_limits<std::int16_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(shift + delta, kLow, kHigh));
}

Ticks QuantizedPosition(Ticks position, const Sequence* grid, std::int32_t factor) {
  Ticks target = position;
  SnapToGrid(&target, grid, kSnapNearest);
  std::int64_t d = static_cast<std::int64_t>(target) - position;
  // Multiplied before dividing, so small distances keep their share: an event at 100 with its grid
  // point at 96 and factor 50 gets -4 * 50 / 100 = -2 and lands on 98.
  if (factor != 100) d = d * factor / 100;
  return ClampPosition(position + d);
}

void QuantizeSequence(Sequence* sequence, std::int32_t type, std::int32_t factor, const Sequence* grid) {
  MovePass(
      sequence, [type](const Event& event) { return event.type == type; },
      [grid, factor](Event& event) {
        const Ticks moved = QuantizedPosition(event.position, grid, factor);
        // Must come before the position is overwritten. Shifts add up over repeated quantizing:
        // 100 to 98 stores 2, then 98 to 97 makes it 3, and one undo returns to 100.
        event.quantizeShift = AddQuantizeShift(event.quantizeShift, std::int64_t{event.position} - moved);
        event.position = moved;
      },
      "Quantizing ...");
}

void UndoQuantizeSequence(Sequence* sequence) {
  MovePass(
      sequence, nullptr,
      [](Event& event) {
        // An event moved by other means since may not go back before the start.
        event.position = ClampPosition(std::int64_t{event.position} + event.quantizeShift);
        event.quantizeShift = 0;
      },
      "Undoing quantize ...");
}

void FixQuantizeSequence(Sequence* sequence) {
  // Position, type and key stay as they are, so the events can be changed in place and need no
  // reordering.
  InPlacePass(sequence, nullptr, [](Event& event) { event.quantizeShift = 0; }, false);
}

bool RotateSequence(Sequence* sequence, Ticks factor, std::int32_t direction) {
  const std::int64_t length = sequence->length;
  if (sequence->events == nullptr || length <= 0) return true;
  // Whole turns drop out: factor 1300 in a length of 1000 moves by 300.
  std::int64_t distance = factor % length;
  if (direction == kRotateLeft) distance = -distance;
  // The list is in time order, so for a left rotation checking the first event is enough: if it
  // stays at or after 0, so do the later ones.
  if (length >= kEndless && sequence->events->position + distance < 0) {
    BriefMessage("Rotate on %s not possible", SequenceDisplayName(sequence));
    return false;
  }
  MovePass(
      sequence, nullptr,
      [=](Event& event) {
        const std::int64_t step = direction == kRotateRandom && Random(2) == 0 ? -distance : distance;
        std::int64_t p = event.position + step;
        p %= length;
        // The remainder keeps the sign of p, so an event at 100 moved left by 300 in a length of
        // 1000 gives -200 and wraps to 800.
        if (p < 0) p += length;
        event.position = static_cast<Ticks>(p);
      },
      "Rotating ...");
  return true;
}

void ShiftEventsFrom(Sequence* sequence, Ticks from, Ticks distance) {
  if (distance == 0) return;
  // A start before the part's start shifts from the sequence's start.
  from = std::max(from, 0);
  Sequence holding = HoldingSequence();
  CutConcernedEvents(sequence, [from](const Event& event) { return event.position >= from; }, holding);
  ReinsertHeldEvents(
      sequence, holding,
      [=](Event& event) {
        const std::int64_t moved = std::int64_t{event.position} + distance;
        // Deleting 500 from 1000 on moves an event at 1200 to 700, which frees it, while one at
        // 1600 goes to 1100 and stays.
        if (moved < from) return false;  // inside the deleted range
        event.position = ClampPosition(moved);
        // The clamp above keeps positions below kEndless, so a sequence that is already endless
        // never meets this condition.
        if (event.position >= sequence->length) sequence->length = kEndless;
        return true;
      },
      nullptr, 0);
}

void QuantizeEvents(QuantizeHow how) {
  // The fixed values leave the options of the dialog untouched.
  if (how == QuantizeHow::kNotes) return QuantizeWithOptions(kNoteEvent, 100);
  if (!AskQuantizeOptions()) return;
  QuantizeWithOptions(timeFunctionOptions.quantizeType, timeFunctionOptions.quantizeFactor);
}

void UndoQuantize() {
  RunSequenceFunction([](Sequence* sequence, const Part&) { UndoQuantizeSequence(sequence); });
}

void FixQuantize() {
  // Nothing visible changes: no redraw.
  RunSequenceFunction([](Sequence* sequence, const Part&) { FixQuantizeSequence(sequence); }, false);
}

void RotateEvents() {
  if (!AskRotateOptions()) return;
  RunSequenceFunction([](Sequence* sequence, const Part&) {
    RotateSequence(sequence, timeFunctionOptions.rotateFactor, timeFunctionOptions.rotateDirection);
  });
}

void InsertDeleteTime(TimeShift how) {
  if (!AskShiftOptions()) return;
  const Ticks start = std::clamp(timeFunctionOptions.shiftStart, 0, kLatestShiftStart);
  const Ticks distance = how == TimeShift::kInsert ? timeFunctionOptions.shiftLength : -timeFunctionOptions.shiftLength;
  RunSequenceFunction([&](Sequence* sequence, const Part& part) {
    // The song position becomes one relative to the part. A sequence played by several selected
    // parts is shifted once, measured from the first of them in the part list.
    ShiftEventsFrom(sequence, start - part.start, distance);
  });
}

}  // namespace velto
