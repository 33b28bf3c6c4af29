#include "editing/session/EventChangeMarks.h"

#include <cstdint>

#include "model/base/ChangedMarks.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// What the list looked like at its last sweep. A list at the same address
// with other events (another sequence there since) was relinked, which
// moves the list count.
struct SweptList {
  const Sequence* sequence = nullptr;
  const Event* head = nullptr;
  std::uint64_t changed = 0;
  std::uint64_t linked = 0;
  std::uint64_t marked = 0;
  bool operator==(const SweptList&) const = default;
};

SweptList Now(const Sequence& sequence) {
  return {&sequence, sequence.events, ChangedMarksStamp(), EventListStamp(), EventMarksStamp()};
}

SweptList& LastSweep() {
  static SweptList swept;
  return swept;
}

}  // namespace

void ClearEventChangeMarks(Sequence* sequence) {
  if (sequence == nullptr) return;
  const SweptList now = Now(*sequence);
  if (now == LastSweep()) return;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) e->flags &= static_cast<std::uint16_t>(~kChanged);
  LastSweep() = now;
}

}  // namespace velto
