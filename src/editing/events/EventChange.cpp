/*
 * Changes one column across the events of a sequence and copies a single edit to the other
 * selected events. For a copy, the user picks a mode, CopyFactor turns the old and new values into
 * one factor, and MarkOtherSelected flags the targets. ApplyEventChange then walks the sequence
 * with the session's filter narrowed to those marks, and ChangeEvent picks the rule for each
 * event's type. The filter is shared session state that is altered during the copy, so the order
 * of steps in CopyEditToSequence matters.
 */
#include "editing/events/EventChange.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/messages/Question.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// x + 0.5 cut toward zero, held inside what an int64 can take.
std::int64_t RoundHalfUp(double x) {
  // NaN would pass through the clamp unchanged, and converting it to an integer is undefined.
  if (std::isnan(x)) return 0;
  return static_cast<std::int64_t>(std::clamp(x + 0.5, -9.0e18, 9.0e18));
}

std::uint8_t ClampedByte(double x) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(RoundHalfUp(x), 0, 127)); }

// A parameter event keeps its value as float bits in the length field, so that field must not be
// read as a duration for this type.
float ParameterValueOf(const Event& event) { return std::bit_cast<float>(event.length); }
void SetParameterValue(Event& event, float value) { event.length = std::bit_cast<std::uint32_t>(value); }

int DataByteIndex(char column) {
  switch (column) {
    case '1': return 1;
    case '2': return 2;
    case '3': return 3;
    // Callers test for an index above 0, so every other column falls through to their own checks.
    default: return -1;
  }
}

bool ChangeDataByte(Event& event, int index, char mode, double factor) {
  // For a byte of 100, a relative factor of 40 gives 140, held at 127, and a proportional factor
  // of 0.5 gives 50. An absolute factor of 0.5 gives 63.5, rounded to 64 whatever the byte was.
  const std::uint8_t byte = MidiWordByte(event.data, index);
  switch (mode) {
    // Absolute values arrive as fractions of full scale; a value from a
    // wider field (a parameter above 1) must still land on a data byte.
    case kChangeAbsolute: SetMidiWordByte(event.data, index, ClampedByte(factor * kDataByteScale)); return true;
    case kChangeRelative: SetMidiWordByte(event.data, index, ClampedByte(byte + factor)); return true;
    case kChangeProportional: SetMidiWordByte(event.data, index, ClampedByte(byte * factor)); return true;
    default: return false;
  }
}

bool ChangeNoteLength(Event& event, char mode, double factor) {
  // An absolute length ignores the old one, so unlike the other modes it also reaches trigger
  // notes.
  if (mode == kChangeAbsolute) {
    event.length = static_cast<std::uint32_t>(std::clamp<std::int64_t>(RoundHalfUp(factor * kLengthScale), 0, kEndless));
    return true;
  }
  if (mode != kChangeRelative && mode != kChangeProportional) return false;
  // Trigger notes (length 0) stay triggers.
  if (static_cast<std::int32_t>(event.length) <= 0) return false;
  const double length = static_cast<std::int32_t>(event.length);
  const std::int64_t result = RoundHalfUp(mode == kChangeRelative ? length + factor : length * factor);
  // A note shortened past nothing keeps the shortest length rather than
  // sounding for ever; one grown past the largest length becomes endless.
  if (result < 0) {
    event.length = 1;
  } else {
    event.length = static_cast<std::uint32_t>(std::min<std::int64_t>(result, kEndless));
  }
  return true;
}

bool ChangeMidiEvent(Event& event, char column, char mode, PlayerId newPlayer, double factor) {
  if (const int index = DataByteIndex(column); index > 0) return ChangeDataByte(event, index, mode, factor);
  if (column == 'I' && mode == kChangeAbsolute) {
    event.player = newPlayer;
    return true;
  }
  if (column == 'L' && event.type == kNoteEvent) return ChangeNoteLength(event, mode, factor);
  return false;
}

bool ChangeParameterEvent(Event& event, char column, char mode, PlayerId newPlayer, double factor) {
  // The first column says which parameter is meant, so only an absolute change is accepted.
  if (column == '1' && mode == kChangeAbsolute) {
    event.data = static_cast<std::uint32_t>(std::clamp<std::int64_t>(RoundHalfUp(factor * kParameterScale), 0, INT32_MAX));
    return true;
  }
  if (column == '2') {
    const double value = ParameterValueOf(event);
    double result = 0;
    switch (mode) {
      case kChangeAbsolute: result = factor; break;
      case kChangeRelative: result = value + factor; break;
      case kChangeProportional: result = value * factor; break;
      default: return false;
    }
    // A value of 0.8 raised by 0.5 ends at 1. NaN is replaced first because the clamp would let it
    // through.
    SetParameterValue(event, static_cast<float>(std::clamp(std::isnan(result) ? 0.0 : result, 0.0, 1.0)));
    return true;
  }
  if (column == 'I' && mode == kChangeAbsolute) {
    event.player = newPlayer;
    return true;
  }
  return false;
}

bool ChangeEvent(Event& event, char column, char mode, PlayerId newPlayer, double factor) {
  // The range test relies on the note to pitch bend types having consecutive numbers, with no
  // unrelated type between them.
  if (event.type >= kNoteEvent && event.type <= kPitchBendEvent) return ChangeMidiEvent(event, column, mode, newPlayer, factor);
  if (event.type == kParameterEvent) return ChangeParameterEvent(event, column, mode, newPlayer, factor);
  if (event.type == kXProgramEvent && column == 'I' && mode == kChangeAbsolute) {
    event.player = newPlayer;
    return true;
  }
  return false;
}

// The factor that carries the change of the edited event's column over to
// other events, or nothing when such a change is not copied.
std::optional<double> CopyFactor(const Event& edited, char column, char mode, std::uint32_t oldValue,
                                 std::uint32_t newValue) {
  // An edit from 64 to 80 gives 80/127 as absolute, 16 as relative and 1.25 as proportional;
  // another event at 100 then becomes 80, 116 or 125. The absolute scale must match the one the
  // Change functions multiply by, or the value would not come back intact.
  const auto ratio = [&](double oldV, double newV, double scale) -> std::optional<double> {
    switch (mode) {
      case kChangeAbsolute: return newV / scale;
      case kChangeRelative: return newV - oldV;
      case kChangeProportional: return newV / oldV;
      default: return std::nullopt;
    }
  };
  const double oldInt = static_cast<std::int32_t>(oldValue);
  const double newInt = static_cast<std::int32_t>(newValue);
  const bool midi = edited.type >= kNoteEvent && edited.type <= kPitchBendEvent;
  if (midi && DataByteIndex(column) > 0) return ratio(oldInt, newInt, kDataByteScale);
  if (midi && column == 'L') return ratio(oldInt, newInt, kLengthScale);
  if (edited.type == kParameterEvent && column == '1') return ratio(oldInt, newInt, kParameterScale);
  if (edited.type == kParameterEvent && column == '2') {
    // These two values are float bits, so they are reinterpreted here instead of using the integer
    // forms above.
    return ratio(std::bit_cast<float>(oldValue), std::bit_cast<float>(newValue), 1.0);
  }
  return std::nullopt;
}

bool PlayerCopies(const Event& edited) {
  return (edited.type >= kNoteEvent && edited.type <= kXProgramEvent) || edited.type == kParameterEvent;
}

char AskCopyMode(std::uint32_t oldValue) {
  const std::int32_t answer = AskQuestion("Copy edit to selecteds ...", {"Absolute", "Relative", "Procentual", kCancel});
  switch (answer) {
    case 0: return kChangeAbsolute;
    case 1: return kChangeRelative;
    // An old value of zero has no ratio to carry over, so this choice ends the copy just as Cancel
    // does.
    case 2: return oldValue != 0 ? kChangeProportional : 0;
    default: return 0;
  }
}

void MarkOtherSelected(Sequence* sequence, const Event* edited) {
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    // The edited event already holds its new value and would be changed twice by a relative or
    // proportional copy. Clearing the mark on all the others removes leftovers from earlier use.
    if (e->IsSelected() && e != edited) {
      e->flags |= kMarked;
    } else {
      e->flags &= static_cast<std::uint16_t>(~kMarked);
    }
  }
}

}  // namespace

bool EventPassesEditFilter(const Event& event) {
  const EditFilter& filter = TheEditModule().filter;
  // The switches combine: an event must meet each one that is on, and with all of them off every
  // event passes.
  if (filter.onlyInRange && (event.flags & kInRange) == 0) return false;
  if (filter.onlySelected && (event.flags & kSelected) == 0) return false;
  if (filter.onlyMarked && (event.flags & kMarked) == 0) return false;
  return true;
}

std::int32_t ApplyEventChange(Sequence* sequence, char column, char mode, PlayerId newPlayer, double factor) {
  if (sequence == nullptr || column == 'P') return 0;
  std::int32_t count = 0;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    // The count covers events whose column accepted the change, even if clamping left the value as
    // it was.
    if (EventPassesEditFilter(*e) && ChangeEvent(*e, column, mode, newPlayer, factor)) ++count;
  }
  return count;
}

void CopyEditToSequence(Sequence* sequence, Event* event, char column, std::uint32_t oldValue, std::uint32_t newValue) {
  if (sequence == nullptr || event == nullptr) return;
  char mode = AskCopyMode(oldValue);
  if (mode == 0) return;
  double factor = 0;
  PlayerId newPlayer = 0;
  if (column == 'I') {
    if (!PlayerCopies(*event)) return;
    // A player can only be copied as the same value, so the chosen mode is overridden; the new id
    // travels in newValue.
    mode = kChangeAbsolute;
    newPlayer = newValue;
  } else {
    const std::optional<double> f = CopyFactor(*event, column, mode, oldValue, newValue);
    if (!f) return;
    factor = *f;
  }
  MarkOtherSelected(sequence, event);
  EditFilter& filter = TheEditModule().filter;
  const EditFilter saved = filter;
  // From here ApplyEventChange sees just the marked events, whatever the user had filtered. The
  // range and selection switches are put back after the call, so an early return in between would
  // leave the session filtering wrongly.
  filter.onlyInRange = false;
  filter.onlySelected = false;
  filter.onlyMarked = true;
  const std::int32_t changed = ApplyEventChange(sequence, column, mode, newPlayer, factor);
  filter.onlyInRange = saved.onlyInRange;
  filter.onlySelected = saved.onlySelected;
  filter.onlyMarked = false;
  if (changed > 0) RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

void CopyEditToSelected(Event* event, char column, std::uint32_t oldValue, std::uint32_t newValue) {
  const Part* part = TheEditModule().editedPart;
  // With no edited part the sequence is null, and the copy ends before any question is asked.
  CopyEditToSequence(part != nullptr ? part->sequence : nullptr, event, column, oldValue, newValue);
}

}  // namespace velto
