#pragma once
// Editing one field of one event, and carrying the same change over to the
// other selected events of the sequence: as the same value (absolute), by
// the same difference (relative) or by the same ratio (proportional).
#include <cstdint>

#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Event;
struct Part;
struct Sequence;

inline constexpr char kChangeAbsolute = '=';
inline constexpr char kChangeRelative = '+';
inline constexpr char kChangeProportional = '%';

// Full scales of absolute changes: the value travels as a fraction of it.
inline constexpr double kDataByteScale = 127.0;
inline constexpr double kLengthScale = 134217727.0;  // 0x7FFFFFF
inline constexpr double kParameterScale = 2147483647.0;

// Whether the event passes the edit session's filters (in range, selected,
// marked), whichever are on.
bool EventPassesEditFilter(const Event& event);

// Changes the column ('1', '2', '3' note-off velocity, 'I', 'L') of every
// event of the sequence that passes the filters; returns how many changed.
std::int32_t ApplyEventChange(Sequence* sequence, char column, char mode, PlayerId newPlayer, double factor);

// Asks how to copy the change of `event`'s column from `oldValue` to
// `newValue` (float values as their bits) and applies it to the other
// selected events of the edited part's sequence.
void CopyEditToSelected(Event* event, char column, std::uint32_t oldValue, std::uint32_t newValue);
// The same on a given sequence (the edited event is one of its events).
void CopyEditToSequence(Sequence* sequence, Event* event, char column, std::uint32_t oldValue, std::uint32_t newValue);
// With more than one selected event in the part's sequence: widens the
// undo snapshot to the sequence and copies the edit.
void CopyEditIfSelected(Part* part, Event* event, char column, std::uint32_t oldValue, std::uint32_t newValue);

// Moves the event to a song position (a position in its sequence without a
// part), never before the part's start, keeping the sequence in order.
void PlaceEventAt(Part* part, Event* event, Ticks songPosition);

// What Down does in a value field with a pull-down list: open the list, or,
// where the rows are edited one after another, end the field for the next
// row like any other field (Alt+Down or the list icon open the list then).
enum class FieldDown : std::uint8_t { kOpensList, kNextRow };

// Edits one column of the event in a value field that opens over the
// column at (y, x + the column's left) of the Structure Frame's client.
void EditEventField(Part* part, Event* event, std::int32_t y, std::int32_t x, std::int32_t column,
                    FieldDown down = FieldDown::kOpensList);

}  // namespace velto
