// Repeat/Echo/Fill: repetitions of the events at an interval, their data
// bytes changed a little more each time, or a loop filled up to its end.
#include <algorithm>

#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/EventCountFunctions.h"
#include "editing/functions/FunctionFrame.h"
#include "controls/choosers/ChooserEntry.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// Shared with the Thinner, which reaches it through TheEventCountOptions.
EventCountOptions eventCountOptions;

// A range test: it depends on the numeric order of the event type constants.
bool IsRepeatedType(std::int32_t type) { return type >= kNoteEvent && type <= kPitchBendEvent; }

// Events other than notes count as one tick long.
Ticks EndOf(const Event& event) {
  const std::int64_t length = event.type == kNoteEvent ? static_cast<std::int32_t>(event.length) : 1;
  return static_cast<Ticks>(std::clamp<std::int64_t>(event.position + length, 0, kEndless - 1));
}

// Clears marks left by earlier work. Both AutomaticInterval and RepeatInSequence pass over marked
// events, so a stale mark would leave an original out.
void UnmarkAll(Sequence* sequence) {
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) e->flags &= static_cast<std::uint16_t>(~kMarked);
}

std::uint8_t Stepped(std::int32_t byte, std::int32_t step) { return static_cast<std::uint8_t>(std::clamp(byte + step, 0, 127)); }

// The repetitions of `e` after it, each marked so that the walk passes them
// by; false when a copy failed.
bool Repeat(Sequence* sequence, Event& e, Ticks interval, std::int32_t count, std::int32_t value1, std::int32_t value2) {
  // 64 bits keep `p + interval` from overflowing near the end of the tick range. In a sequence of
  // length 384, an event at 0 with interval 96 is repeated at 96, 192 and 288, but not at 384,
  // which is the end itself.
  std::int64_t p = e.position;
  // The steps add up from copy to copy: a byte of 100 with step -40 gives 60, 20, then 0, where it
  // stays.
  std::uint8_t a = MidiWordByte(e.data, 1);
  std::uint8_t b = MidiWordByte(e.data, 2);
  Event* hint = &e;
  for (std::int32_t k = 0; k < count && p + interval < sequence->length; ++k) {
    p += interval;
    a = Stepped(a, value1);
    b = Stepped(b, value2);
    Event* copy = CopyEvent(&e, nullptr);
    // Copies already inserted stay in the sequence.
    if (copy == nullptr) return false;
    copy->position = static_cast<Ticks>(p);
    SetMidiWordByte(copy->data, 1, a);
    SetMidiWordByte(copy->data, 2, b);
    copy->flags = static_cast<std::uint16_t>(e.flags | kMarked);
    // Each copy lies later than the one before, so that one serves as the place to search from.
    InsertEvent(sequence, copy, hint);
    hint = copy;
  }
  return true;
}

void RepeatCountText(Updater& field, ChooserEntry& entry) { ShowRepeatCountText(GetUpdaterValue(field), entry.text.data()); }

bool AskRepeatOptions() {
  FramedUpdate dialog;
  // In ticks, so that 0 can ask for the automatic interval.
  InitLongField(*AddUpdater(dialog), "Interval", &eventCountOptions.repeatInterval, 0, kEndless - 1);
  InitIntField(*AddUpdater(dialog), "Count", &eventCountOptions.repeatCount, 0, kMostRepeats);
  // LastUpdater means the Count field here, so this must come before the next AddUpdater.
  LastUpdater(dialog)->displayCallback = RepeatCountText;
  InitIntField(*AddUpdater(dialog), "Value 1", &eventCountOptions.repeatValue1, -127, 127);
  InitIntField(*AddUpdater(dialog), "Value 2", &eventCountOptions.repeatValue2, -127, 127);
  return RunFunctionOptions(dialog);
}

}  // namespace

EventCountOptions& TheEventCountOptions() { return eventCountOptions; }
void ResetEventCountOptions() { eventCountOptions = EventCountOptions{}; }

void ShowRepeatCountText(std::int32_t count, char* text) {
  if (count < 1) {
    Format("Fill", text);
  } else {
    Format("%6i", text, count);
  }
}

// The interval is measured from the sequence's start to the end of its last filtered event, moved
// up to the grid. If that event ends at 350 and grid lines are 96 apart, the result is 384.
Ticks AutomaticInterval(const Sequence* sequence, const Sequence* grid) {
  Ticks latest = 0;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if ((e->flags & kMarked) == 0 && PassesEditFilter(*e)) latest = std::max(latest, EndOf(*e));
  }
  SnapToGrid(&latest, grid, kSnapAtOrAfter);
  // With no event to measure, `latest` can be 0, and an interval of 0 would never move Repeat
  // forward.
  return std::max(latest, 1);
}

// Expects the marks to be cleared beforehand and `interval` to be at least 1. Copies are inserted
// into the list being walked, and their marks keep them from being repeated in turn. False means
// memory ran out, with the repetitions made so far left in place.
bool RepeatInSequence(Sequence* sequence, Ticks interval, std::int32_t count, std::int32_t value1,
                      std::int32_t value2) {
  const SequenceHold hold(sequence);
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if ((e->flags & kMarked) != 0 || !IsRepeatedType(e->type) || !PassesEditFilter(*e)) continue;
    if (!Repeat(sequence, *e, interval, count, value1, value2)) return false;
    e->flags |= kMarked;
  }
  return true;
}

void RepeatEchoFill() {
  if (!AskRepeatOptions()) return;
  const Project* project = CurrentProject();
  const Sequence* grid = project != nullptr ? project->grid : nullptr;
  const EventCountOptions chosen = eventCountOptions;
  RunCheckedSequenceFunction([&](Sequence* sequence, const Part&) {
    // Filling needs an end to stop at, which an endless sequence lacks. A fixed count works there,
    // since the count ends the loop.
    if (sequence->length >= kEndless && chosen.repeatCount == 0) {
      BriefMessage("Cannot fill non-loop sequence %s", SequenceDisplayName(sequence));
      return PassOutcome::Skipped;
    }
    // Must come before the interval is worked out, which already looks at the marks.
    UnmarkAll(sequence);
    const Ticks interval = chosen.repeatInterval > 0 ? chosen.repeatInterval : AutomaticInterval(sequence, grid);
    // For a fill, the sequence's end is meant to stop Repeat, with kFillRepeats as the upper
    // bound.
    const std::int32_t count = chosen.repeatCount > 0 ? chosen.repeatCount : kFillRepeats;
    const bool copied = RepeatInSequence(sequence, interval, count, chosen.repeatValue1, chosen.repeatValue2);
    return copied ? PassOutcome::Done : PassOutcome::Stop;
  });
}

}  // namespace velto
