// Which event a row of the List Editor shows, without walking the whole
// list: a table of every kShownStride-th shown event, made anew by one walk
// when the event lists or the shown marks changed since (the model's change
// stamp says so), so that a page step, a jump to either end and a redraw
// cost only the rows they show.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "editing/session/EditSession.h"
#include "editors/list/ListEditor.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr std::int32_t kShownStride = 64;

bool ShownMark(const Event& e) { return (e.flags & kShown) != 0; }

Event* FirstShownFrom(Event* e) {
  while (e != nullptr && !ShownMark(*e)) e = e->Next();
  return e;
}

using ShownTable = ListEditorState::ShownTable;

Sequence* ListedSequence() {
  const Part* part = TheEditModule().editedPart;
  return part != nullptr ? part->sequence : nullptr;
}

void MakeTable(ShownTable& table, Sequence* sequence) {
  table.made = true;
  table.sequence = sequence;
  table.head = sequence != nullptr ? sequence->events : nullptr;
  table.stamp = EventListStamp();
  table.count = 0;
  table.marks.clear();
  for (Event* e = FirstShownFrom(sequence != nullptr ? sequence->events : nullptr); e != nullptr;
       e = FirstShownFrom(e->Next())) {
    if (table.count % kShownStride == 0) table.marks.push_back(e);
    ++table.count;
  }
}

const ShownTable& CurrentTable() {
  ShownTable& table = TheListEditor().state.shown;
  Sequence* sequence = ListedSequence();
  const Event* head = sequence != nullptr ? sequence->events : nullptr;
  if (!table.made || table.sequence != sequence || table.head != head || table.stamp != EventListStamp()) {
    MakeTable(table, sequence);
  }
  return table;
}

}  // namespace

std::int32_t ShownEventCount() { return CurrentTable().count; }

Event* NthShownEvent(std::int32_t n) {
  const ShownTable& table = CurrentTable();
  if (n < 0 || n >= table.count) return nullptr;
  Event* e = table.marks[static_cast<std::size_t>(n / kShownStride)];
  for (std::int32_t i = 0; i < n % kShownStride && e != nullptr; ++i) e = FirstShownFrom(e->Next());
  return e;
}

Event* NextShownEvent(Event* e) { return e != nullptr ? FirstShownFrom(e->Next()) : nullptr; }

std::int32_t FirstRowAtWindowStart() {
  const Part* part = TheEditModule().editedPart;
  if (part == nullptr) return 0;
  const ShownTable& table = CurrentTable();
  if (table.count == 0) return 0;
  const std::int64_t start = std::int64_t{TheEditSession().windowStart} - PartStart(part);
  // The list is in time order: the marks before the start are a first stretch.
  const auto after = std::partition_point(table.marks.begin(), table.marks.end(),
                                          [start](const Event* e) { return e->position < start; });
  if (after == table.marks.begin()) return 0;
  const auto mark = static_cast<std::int32_t>(after - table.marks.begin()) - 1;
  std::int32_t index = mark * kShownStride;
  for (Event* e = table.marks[static_cast<std::size_t>(mark)]; e != nullptr; e = NextShownEvent(e), ++index) {
    if (e->position >= start) return index;
  }
  return table.count - 1;
}

}  // namespace velto
