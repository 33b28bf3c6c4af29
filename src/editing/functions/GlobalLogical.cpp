// Global Logical: the Logical Selector over every sequence of the project.
#include "editing/session/EditSession.h"
#include "editing/events/LogicalSelector.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// Every event in range and unselected, so that the selector starts clean.
void PrepareEvents(Project& project) {
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    for (Event* e = s->events; e != nullptr; e = e->Next()) {
      SetEventFlags(*e, static_cast<std::uint16_t>((e->flags | kInRange) & ~kSelected));
    }
  }
}

// The in-range switch off for the lifetime, as it was afterwards.
class EveryEventInRange {
 public:
  EveryEventInRange() : saved_(TheEditModule().filter.onlyInRange) { TheEditModule().filter.onlyInRange = false; }
  ~EveryEventInRange() { TheEditModule().filter.onlyInRange = saved_; }
  EveryEventInRange(const EveryEventInRange&) = delete;
  EveryEventInRange& operator=(const EveryEventInRange&) = delete;

 private:
  bool saved_;
};

}  // namespace

void GlobalLogicalSelect() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  PrepareEvents(*project);
  if (!RunLogicalSelector("All Sequences in this Project")) return;
  std::int32_t selected = 0;
  {
    const EveryEventInRange everyEvent;
    for (Sequence* s = project->sequences; s != nullptr; s = s->Next()) selected += TestLogicalSelector(s);
  }
  Message("%l events selected", selected);
}

}  // namespace velto
