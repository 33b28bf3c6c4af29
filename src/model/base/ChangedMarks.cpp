#include "model/base/ChangedMarks.h"

namespace velto {
namespace {

std::uint64_t& Stamp() {
  static std::uint64_t stamp = 0;
  return stamp;
}

}  // namespace

std::uint64_t ChangedMarksStamp() { return Stamp(); }
void StampChangedMark() { ++Stamp(); }

}  // namespace velto
