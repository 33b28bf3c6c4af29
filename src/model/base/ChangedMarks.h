#pragma once
// A count that moves whenever an object is marked changed for a redraw (its
// kChanged flag set), so that a view which clears the marks of a whole list
// in one sweep knows when none of them can carry one since, and leaves the
// sweep out. The latest marks are kept on record with the object they were
// set on, so that such a view can visit just those. GUI thread only, as
// every mark.
#include <cstdint>
#include <vector>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct ObjectHeader;

std::uint64_t ChangedMarksStamp();
// A mark whose object is not named: the record cannot say where it lies.
void StampChangedMark();
// A mark on `object`, kept on record with the object's type.
void StampChangedMark(const ObjectHeader* object);

struct MarkedObject {
  const ObjectHeader* object = nullptr;
  FourCC tag = 0;  // the object's type when it was marked
};
// The objects marked after the count stood at `since` (an object may come
// more than once); false when a mark since then is not on record: an
// unnamed one, or one older than the record keeps. The objects may have been
// freed since: what a caller reads of one it checks first.
bool ObjectsMarkedSince(std::uint64_t since, std::vector<MarkedObject>& marked);

}  // namespace velto
