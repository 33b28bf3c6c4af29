#pragma once
// The six columns every event is shown and edited in (Position, Type,
// Player, Value 1, Value 2, Length): their texts per event type, the value
// field that edits each, their x positions and the info line of the event
// editors, which shows the first selected event of the edited part.
#include <array>
#include <climits>
#include <cstdint>

#include "gui/fonts/Font.h"
#include "kernel/bytes/ColourWord.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Event;
struct Part;

// Column codes; every operation also takes the numbers 0 to 5 in this order.
inline constexpr char kPositionColumn = 'P';
inline constexpr char kTypeColumn = 'T';
inline constexpr char kPlayerColumn = 'I';
inline constexpr char kValue1Column = '1';
inline constexpr char kValue2Column = '2';
inline constexpr char kLengthColumn = 'L';
inline constexpr char kNoteOffVelocityColumn = '3';  // only for copying an edit
inline constexpr std::int32_t kInfoColumnCount = 6;

// The column code of a code or of a number 0..5; 0 for anything else.
char InfoColumnCode(std::int32_t column);
// The column index 0..5 of a code or number, or -1.
std::int32_t InfoColumnIndex(std::int32_t column);

// The player a column shows: the part's when the part sets one, else the
// event's own.
PlayerId ColumnPlayer(const Part* part, const Event* event);

inline constexpr std::int32_t kColumnTextSize = 256;
// The column's text for the event (empty without one).
void EventFieldText(const Part* part, const Event* event, std::int32_t column, char* text);

// ---- positions and the info line
// x0 to x5 the left edges of the six columns, x6 the end.
using InfoColumnPositions = std::array<std::int32_t, kInfoColumnCount + 1>;
InfoColumnPositions& TheInfoColumns();
inline constexpr char kLayoutForEditor = 'E';  // the session's lanes, medium font
inline constexpr char kLayoutAtX = 'X';        // the given x and font
// Columns wider than `widest` together give up width: Player, Value 1 and
// Type, down to short names, then to a few letters (texts are clipped to
// their columns); narrower still, the last columns end at the edge.
void LayoutInfoColumns(char kind, std::int32_t x, FontSize font, std::int32_t widest = INT32_MAX);

inline constexpr char kEventTitles = 'E';
inline constexpr char kPartTitles = 'A';
void DrawInfoTitles(char kind, std::int32_t y, std::int32_t x, FontSize font);
void DrawEventInfoHeader();
void DrawEventInfo(const Part* part, const Event* event, std::int32_t y, FontSize font, ColourWord background);
void DrawCurrentEventInfo();

}  // namespace velto
