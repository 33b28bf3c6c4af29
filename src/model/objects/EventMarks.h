#pragma once
// The edit marks of a linked event (selected, in range, shown) change only
// through here, so that whatever keeps its own reading of them can tell
// cheaply whether it is still true: a change of the shown mark moves
// EventListStamp() (model/objects/EventIndex.h), which the rows of a list view
// follow; a change of the selected or the in-range mark moves
// EventMarksStamp(). The edit session's visibility walk is skipped while
// neither stamp moved (editing/session/EditSession.cpp).
//
// Marks set on an event before it is linked need not come here: linking
// moves EventListStamp() anyway. GUI thread only, as every edit of a list.
#include <cstdint>

namespace velto {

struct Event;

// The event's flag word becomes `flags`; the stamps move as its marks did.
void SetEventFlags(Event& event, std::uint16_t flags);
void SetEventSelected(Event& event, bool on);
std::uint64_t EventMarksStamp();

}  // namespace velto
