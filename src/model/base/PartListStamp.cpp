/*
 * Keeps one program-wide count that starts at 0 and rises by one per stamp.
 */
#include "model/base/PartListStamp.h"

namespace velto {
namespace {

std::uint64_t& PartListStampValue() {
  static std::uint64_t stamp = 0;
  return stamp;
}

}  // namespace

std::uint64_t PartListStamp() { return PartListStampValue(); }
void StampPartListChange() { ++PartListStampValue(); }

}  // namespace velto
