#pragma once
// A count that moves whenever an object is marked changed for a redraw (its
// kChanged flag set), so that a view which clears the marks of a whole list
// in one sweep knows when none of them can carry one since, and leaves the
// sweep out. GUI thread only, as every mark.
#include <cstdint>

namespace velto {

std::uint64_t ChangedMarksStamp();
void StampChangedMark();

}  // namespace velto
