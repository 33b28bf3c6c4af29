/*
 * Walks a sequence's events and selects, unselects or toggles those that meet all six conditions.
 * The conditions, bounds and action sit in one shared selector, made on first use, which Apply
 * reads. Both TestLogicalSelector overloads reduce their input to a Target, and Apply passes each
 * event that is in range through Matches. Events and bounds are both held as EventFields, so a
 * value and its bounds are picked out by the same functions.
 */
#include "editing/events/LogicalSelector.h"

#include <bit>
#include <memory>

#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

std::unique_ptr<LogicalSelector>& SelectorStore() {
  static std::unique_ptr<LogicalSelector> selector;
  return selector;
}

template <class T>
bool Compare(T v, std::int32_t comparison, T lo, T hi) {
  // Inside is half-open: with bounds 10 and 20, 10 meets it and 20 does not. A number outside the
  // list counts as a condition that is off.
  switch (comparison) {
    case kCompareEqual: return v == lo;
    case kCompareUnequal: return v != lo;
    case kCompareLower: return v < lo;
    case kCompareHigher: return v >= lo;
    case kCompareInside: return lo <= v && v < hi;
    case kCompareOutside: return v < lo || v > hi;
    default: return true;
  }
}

// These values index the comparisons array, so their order has to stay that of the columns.
enum Condition : std::size_t { kOnPosition, kOnType, kOnPlayer, kOnValue1, kOnValue2, kOnLength };

// What Apply works on: offset turns an event's position into a song position, limit is relative to
// the sequence, and player, unless it is OwnPlayerId, replaces the events' own.
struct Target {
  Event* events = nullptr;
  Ticks offset = 0;
  Ticks limit = kEndless;
  PlayerId player = OwnPlayerId;
};

// A value of a column as the conditions compare it: integers, or the float
// of a Parameter's value.
struct SelectorValue {
  bool exists = false;
  bool isFloat = false;
  std::int64_t integer = 0;
  double real = 0.0;
};

SelectorValue SelectorInteger(std::int64_t v) { return {true, false, v, 0.0}; }
SelectorValue Real(double v) { return {true, true, 0, v}; }

// Goes through uint8_t so that a stored -56 compares as 200 and not as a negative number.
std::int64_t UnsignedByte(std::int8_t v) { return static_cast<std::uint8_t>(v); }

// Value 1 of an event of `type` held in a bound record.
SelectorValue BoundValue1(const EventFields& f, std::int32_t type) {
  if (type >= kNoteEvent && type <= kPitchBendEvent) return SelectorInteger(UnsignedByte(f.data1));
  switch (type) {
    case kXProgramEvent: return SelectorInteger(f.program.program);
    case kTempoEvent: return SelectorInteger(f.tempo);
    case kTrackMuteEvent: return SelectorInteger(UnsignedByte(f.data1));
    case kParameterEvent: return SelectorInteger(f.parameter);
    default: return {};
  }
}

// Types not listed have no second value, and a condition on it then fails for them.
SelectorValue BoundValue2(const EventFields& f, std::int32_t type) {
  switch (type) {
    case kNoteEvent:
    case kPolyPressureEvent:
    case kControllerEvent:
    case kPitchBendEvent:
    case kTrackMuteEvent:
    case kPlayerMuteEvent: return SelectorInteger(UnsignedByte(f.data2));
    case kParameterEvent: return Real(f.value);
    default: return {};
  }
}

SelectorValue EventValue(const Event& e, Condition which) {
  const EventFields f = LoadEventFields(e, 0);
  return which == kOnValue1 ? BoundValue1(f, e.type) : BoundValue2(f, e.type);
}

// Value and bounds are read for the same event type, so they agree on being integer or float, and
// testing the low bound covers the high one.
bool Meets(const SelectorValue& v, std::int32_t comparison, const SelectorValue& lo, const SelectorValue& hi) {
  if (!v.exists || !lo.exists) return false;
  if (v.isFloat) return CompareCondition(v.real, comparison, lo.real, hi.real);
  return CompareCondition(v.integer, comparison, lo.integer, hi.integer);
}

bool MatchesValue(const LogicalSelector& s, const Event& e, Condition which) {
  const std::int32_t comparison = s.comparisons[which];
  if (comparison == kCompareAll) return true;
  // Without a type condition only MIDI events have comparable values.
  if (s.comparisons[kOnType] == kCompareAll && (e.type < kNoteEvent || e.type > kPitchBendEvent)) return false;
  // The event's type, not the type stored in the bounds, decides which member of low and high is
  // compared.
  const auto bound = which == kOnValue1 ? BoundValue1 : BoundValue2;
  return Meets(EventValue(e, which), comparison, bound(s.low, e.type), bound(s.high, e.type));
}

bool Matches(const LogicalSelector& s, const Event& e, const Target& t) {
  const auto& c = s.comparisons;
  if (c[kOnPosition] != kCompareAll &&
      !CompareCondition(std::int64_t{t.offset} + e.position, c[kOnPosition], s.low.position, s.high.position)) {
    return false;
  }
  if (c[kOnType] != kCompareAll && !CompareCondition(std::int64_t{e.type}, c[kOnType], s.low.type, s.high.type)) return false;
  if (c[kOnPlayer] != kCompareAll) {
    if (!EventHasPlayer(&e)) return false;
    // A part with a player of its own overrides the one in the event, so the condition sees the
    // player in effect.
    const PlayerId v = t.player != OwnPlayerId ? t.player : e.player;
    if (!CompareCondition(std::int64_t{static_cast<std::int32_t>(v)}, c[kOnPlayer],
                          static_cast<std::int32_t>(s.low.player), static_cast<std::int32_t>(s.high.player))) {
      return false;
    }
  }
  if (!MatchesValue(s, e, kOnValue1) || !MatchesValue(s, e, kOnValue2)) return false;
  if (c[kOnLength] != kCompareAll) {
    // A length condition rejects whatever is not a note, even under Unequal.
    if (e.type != kNoteEvent) return false;
    if (!CompareCondition(std::int64_t{static_cast<std::int32_t>(e.length)}, c[kOnLength], s.low.length, s.high.length)) {
      return false;
    }
  }
  return true;
}

int SelectionMode(std::int32_t action) {
  switch (action) {
    case kUnselectMatches: return kUnselect;
    case kToggleMatches: return kToggleSelection;
    default: return kSelect;
  }
}

std::int32_t Apply(const Target& target) {
  const LogicalSelector& s = TheLogicalSelector();
  const bool onlyInRange = TheEditModule().filter.onlyInRange;
  const int mode = SelectionMode(s.action);
  std::int32_t count = 0;
  for (Event* e = target.events; e != nullptr; e = e->Next()) {
    // Both flags have to be set; one alone is not enough.
    if (onlyInRange && (e->flags & (kInRange | kShown)) != (kInRange | kShown)) continue;
    if (e->position >= target.limit) continue;
    if (!Matches(s, *e, target)) continue;
    SelectObject(e, mode);
    ++count;
  }
  return count;
}

}  // namespace

bool CompareCondition(std::int64_t value, std::int32_t comparison, std::int64_t low, std::int64_t high) {
  return Compare(value, comparison, low, high);
}
bool CompareCondition(double value, std::int32_t comparison, double low, double high) {
  return Compare(value, comparison, low, high);
}

LogicalSelector& TheLogicalSelector() {
  std::unique_ptr<LogicalSelector>& selector = SelectorStore();
  // The store is filled before the reset, because ResetLogicalSelector calls back into this
  // function and would otherwise recurse without end.
  if (selector == nullptr) {
    selector = std::make_unique<LogicalSelector>();
    ResetLogicalSelector();
  }
  return *selector;
}

// The next call of TheLogicalSelector builds a new selector with default conditions, so references
// taken earlier must not be used afterwards.
void DestroyLogicalSelector() { SelectorStore().reset(); }

// Changes the values only. A dialog that is showing them has to rebuild its bound fields and
// action text itself.
void ResetLogicalSelector() {
  LogicalSelector& s = TheLogicalSelector();
  s.action = kSelectMatches;
  s.comparisons.fill(kCompareAll);
  Event note{};
  InitEvent(&note);
  s.low = LoadEventFields(note, 0);
  s.high = s.low;
}

std::int32_t TestLogicalSelector(const Part* part) {
  if (part == nullptr || part->sequence == nullptr) return 0;
  const Ticks start = PartStart(part);
  const Ticks end = PartEnd(part);
  // The limit is the part's length, as events are stored relative to the part's start. For a part
  // from 1000 to 5000 it is 4000: an event at 3999 is tested as song position 4999, one at 4000 is
  // skipped. An endless part keeps kEndless, since subtracting the start would turn it into an
  // ordinary limit.
  Target target{part->sequence->events, start, end == kEndless ? kEndless : end - start, PartPlayer(part)};
  return Apply(target);
}

std::int32_t TestLogicalSelector(Sequence* sequence) {
  if (sequence == nullptr) return 0;
  return Apply(Target{sequence->events, 0, kEndless, OwnPlayerId});
}

}  // namespace velto
