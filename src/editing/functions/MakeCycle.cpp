// Make Cycle: what a part plays between the locators becomes a sequence.
#include <algorithm>

#include "controls/pools/ObjectPools.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/session/RedrawRequests.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"

namespace velto {
namespace {

// The target of one part; null when none was chosen.
Sequence* TargetOf(Sequence* sequence, CycleTarget target) {
  if (target == CycleTarget::kOwnSequence) return sequence;
  return OpenSequencePool(sequence, false);
}

// False when the user keeps the target's events.
bool MayOverwrite(Sequence* target, CycleTarget into) {
  if (target->events == nullptr || into == CycleTarget::kOwnSequence) return true;
  Question_yn("Overwrite %s ?", SequenceDisplayName(target));
  return AnswerKey() == kYesKey;
}

// The hold spans the whole swap, from clearing the old events to setting the new length and list.
// The target takes over the event nodes of `collected` without copying them.
void PutCycleInto(Sequence* target, Sequence& collected, Ticks length) {
  const SequenceHold hold(target);
  ClearSequence(target);
  target->length = length;
  target->events = collected.events;
  // The list now belongs to the target, so `collected` must let go of it.
  collected.events = nullptr;
  for (Part* p = target->parts; p != nullptr; p = p->nextOfSequence) MarkObjectChanged(p);
}

}  // namespace

// Walks the sequence pass by pass, as the part loops it, and copies what falls from `left` up to,
// but not including, `right`. With start 0, length 384 and locators 1000 and 1500, the walk begins
// at pass 1000 / 384 - 1 = 1, where events inside the loop still lie too early. An event at 300 in
// pass 2 sounds at 768 + 300 = 1068 and is copied to position 68. Pass 4 starts at 1536, past
// `right`, and ends the walk. The caller owns the returned events.
Sequence CollectCycle(const Part& part, Ticks left, Ticks right) {
  Sequence collected = HoldingSequence();
  const Sequence* sequence = part.sequence;
  if (sequence == nullptr || sequence->events == nullptr) return collected;
  // A sequence without a length of at least one tick cannot loop: it plays once.
  const bool loops = sequence->length >= 1 && sequence->length < kEndless;
  // Held in 64 bits so that `pass * length` is not computed in 32-bit ticks.
  const std::int64_t length = sequence->length;
  // The passes that end before the left locator play nothing there.
  std::int64_t pass = loops ? std::max<std::int64_t>(0, (std::int64_t{left} - part.start) / length - 1) : 0;
  Event* last = nullptr;
  for (;; ++pass) {
    const std::int64_t base = part.start + (loops ? pass * length : 0);
    if (base >= right) break;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      const std::int64_t at = base + e->position;
      // Relies on the list being in position order: what follows in this pass starts no earlier.
      if (at >= right) return collected;
      if (at < left || !PassesEditFilter(*e)) continue;
      Event* copy = CopyEvent(e, nullptr);
      if (copy == nullptr) continue;  // out of memory: that event is left out
      copy->position = static_cast<Ticks>(at - left);
      InsertEvent(&collected, copy, last);
      last = copy;
    }
    if (!loops) break;
  }
  return collected;
}

void MakeCycle(CycleTarget into) {
  Project* project = CurrentProject();
  Composition* composition = WorkingComposition();
  if (project == nullptr || composition == nullptr || composition->rightLocator >= kEndless) return;
  const Ticks left = composition->leftLocator;
  const Ticks right = composition->rightLocator;
  if (right - left < 1) return BriefMessage("The cycle has no length");
  ClearUndo(project);
  // The done flags let a sequence shared by several selected parts be handled once, with the start
  // of the first such part in the list.
  ClearSequenceDoneFlags();
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    Sequence* sequence = part->sequence;
    if (!part->IsSelected() || sequence == nullptr || SequenceDone(sequence)) continue;
    if (Sequence* target = TargetOf(sequence, into)) {
      TakeUndoSnapshot(project, target, true, "Make cycle");
      // Collecting comes before the target is cleared, because for kOwnSequence the target is the
      // very sequence being read.
      Sequence collected = CollectCycle(*part, left, right);
      if (MayOverwrite(target, into)) {
        PutCycleInto(target, collected, right - left);
      } else {
        // The user kept the old events, so the copies have no taker and are freed here.
        ClearSequence(&collected);
      }
    }
    SetSequenceDone(sequence);
  }
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
}

}  // namespace velto
