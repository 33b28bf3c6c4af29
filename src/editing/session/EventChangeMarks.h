#pragma once
// After a pass drew a sequence's events, their changed marks are cleared.
// A walk over the whole list for that is left out while no mark can have
// been set since the last such sweep of the same list: the counts of
// changed marks, of relinked lists and of edit marks all stood still. So a
// redraw of an editor costs what it shows, not the sequence's length.
namespace velto {

struct Sequence;

void ClearEventChangeMarks(Sequence* sequence);

}  // namespace velto
