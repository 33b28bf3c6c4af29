#pragma once
// A count that moves whenever a composition's part list may have changed
// shape or its parts their place in time: a part entered or left a list,
// a part was freed or moved in the object memory, a part changed length, or
// an undo exchanged two lists. A view that keeps its own table of a list's
// parts (their order and their ends) keeps it while the count stands still.
// GUI thread only, as every edit of a part list.
#include <cstdint>

namespace velto {

std::uint64_t PartListStamp();
void StampPartListChange();

}  // namespace velto
