/*
 * Counts marks and keeps the latest named ones in a ring, each with its count. unknownThrough
 * tells how far back the ring has gaps, which decides whether a query can be answered.
 */
#include "model/base/ChangedMarks.h"

#include <algorithm>
#include <array>

#include "model/base/ObjectHeader.h"

namespace velto {
namespace {

// The latest marks, oldest overwritten first.
constexpr std::size_t kMarksOnRecord = 256;

struct Record {
  std::uint64_t stamp = 0;
  std::array<std::uint64_t, kMarksOnRecord> stamps{};
  std::array<MarkedObject, kMarksOnRecord> objects{};
  std::size_t next = 0;
  // The latest count whose mark is not on record.
  std::uint64_t unknownThrough = 0;
};

Record& TheRecord() {
  static Record record;
  return record;
}

}  // namespace

std::uint64_t ChangedMarksStamp() { return TheRecord().stamp; }

void StampChangedMark() {
  Record& r = TheRecord();
  // An unnamed mark takes no slot, so queries from any earlier count fail.
  r.unknownThrough = ++r.stamp;
}

void StampChangedMark(const ObjectHeader* object) {
  if (object == nullptr) return StampChangedMark();
  Record& r = TheRecord();
  ++r.stamp;
  // The mark overwritten leaves the record.
  r.unknownThrough = std::max(r.unknownThrough, r.stamps[r.next]);
  r.stamps[r.next] = r.stamp;
  r.objects[r.next] = MarkedObject{object, object->tag};
  r.next = (r.next + 1) % kMarksOnRecord;
}

bool ObjectsMarkedSince(std::uint64_t since, std::vector<MarkedObject>& marked) {
  const Record& r = TheRecord();
  marked.clear();
  // After 300 named marks the ring holds 45 to 300 and unknownThrough is 44: since 44 gives 256
  // entries, since 43 gives false.
  if (r.unknownThrough > since) return false;
  for (std::size_t k = 0; k < kMarksOnRecord; ++k) {
    // Unused slots carry stamp 0, which exceeds no count; entries come in slot order, not by age.
    if (r.stamps[k] > since) marked.push_back(r.objects[k]);
  }
  return true;
}

}  // namespace velto
