/*
 * Replaces an event's flag word and moves a stamp only for marks that really flip, so writing the
 * same flags again moves neither.
 */
#include "model/objects/EventMarks.h"

#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/base/ObjectHeader.h"

namespace velto {
namespace {

std::uint64_t& MarksStamp() {
  static std::uint64_t stamp = 0;
  return stamp;
}

}  // namespace

void SetEventFlags(Event& event, std::uint16_t flags) {
  // XOR leaves just the differing bits; selected and in range flipping together move the marks
  // stamp once.
  const auto moved = static_cast<std::uint16_t>(event.flags ^ flags);
  event.flags = flags;
  if ((moved & kShown) != 0) StampEventListChange();
  if ((moved & (kSelected | kInRange)) != 0) ++MarksStamp();
}

void SetEventSelected(Event& event, bool on) {
  SetEventFlags(event, static_cast<std::uint16_t>(on ? event.flags | kSelected : event.flags & ~kSelected));
}

std::uint64_t EventMarksStamp() { return MarksStamp(); }

}  // namespace velto
