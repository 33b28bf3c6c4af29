// The sequence pool: the pooled sequences of the current project, made,
// named, taken out of the pool or the project, and pooled by use.
#include "controls/choosers/Chooser.h"
#include "controls/pools/ObjectPools.h"
#include "controls/pools/PoolWindow.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// These codes follow the order of the button texts in OpenSequencePool: the fourth text, "Usage",
// sends XBT1 + 3, which is XBT4. Moving a text means moving its constant too.
constexpr FourCC kPoolSelected = kPoolExtra1;
constexpr FourCC kGetAll = kPoolExtra1 + 1;
constexpr FourCC kClearPool = kPoolExtra1 + 2;
constexpr FourCC kUsage = kPoolExtra1 + 3;

bool Pooled(const Sequence& sequence) {
  // A copy stays out of the list even when its flag is set.
  return sequence.copiedFrom == nullptr && (sequence.flags & kInSequencePool) != 0;
}

void SetPooled(Sequence* sequence, bool on) {
  // MakeSequence hands on whatever the dialog returned, so null has to pass through here without
  // effect.
  if (sequence == nullptr) return;
  sequence->flags = static_cast<std::uint16_t>(on ? sequence->flags | kInSequencePool
                                                  : sequence->flags & ~kInSequencePool);
}

void FillSequences(PoolDialog& window) {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  for (Sequence* s = project->sequences; s != nullptr; s = s->Next()) {
    if (!Pooled(*s)) continue;
    AddPoolRow(window, s, SequenceDisplayName(s), kIconSequence);
  }
}

void DeleteFromPool(Sequence* sequence) {
  // Out of pool only clears the flag, so the sequence stays in the project and can be pooled
  // again. Out of project asks first and then deletes. Any answer but 0 or 1 changes nothing.
  const std::int32_t choice = ChooseFromListAtMouse("Delete sequence(s)", {"Out of pool", "Out of project"});
  if (choice == 0) SetPooled(sequence, false);
  if (choice != 1) return;
  Question_yn("Deleting sequence '%s' cannot be undone -> OK ?", SequenceDisplayName(sequence));
  if (AnswerKey() == kYesKey) DeleteSequence(sequence);
}

// Pools every sequence played by a part that passes the test.
template <class Test>
void PoolPlayed(Project& project, Test test) {
  // Flags are only set here, so sequences pooled earlier stay pooled. One passing part is enough,
  // hence the break.
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    if (s->copiedFrom != nullptr) continue;
    for (const Part* part = s->parts; part != nullptr; part = part->nextOfSequence) {
      if (test(*part)) {
        SetPooled(s, true);
        break;
      }
    }
  }
}

// The extra buttons: pool what the current composition's selected parts
// play, pool everything played, or empty the pool.
void ActOnPool(FourCC code) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  const Composition* current = CurrentComposition();
  if (code == kPoolSelected) {
    PoolPlayed(*project, [&](const Part& p) { return p.composition == current && p.IsSelected(); });
  } else if (code == kGetAll) {
    // A part counts when its composition is neither the project's key map nor itself a copy. A
    // sequence whose parts all lie in the key map is therefore not added.
    PoolPlayed(*project, [&](const Part& p) {
      return p.composition != &project->keyMap && p.composition != nullptr && p.composition->copiedFrom == nullptr;
    });
  } else if (code == kClearPool) {
    for (Sequence* s = project->sequences; s != nullptr; s = s->Next()) SetPooled(s, false);
  }
}

ObjectHeader* MakeSequence() {
  Sequence* made = NewSequenceDialog(nullptr, 0);
  // Without the flag, FillSequences would leave the new sequence out of the list.
  SetPooled(made, true);
  return made;
}

void DeleteSequenceRow(ObjectHeader* object) { DeleteFromPool(static_cast<Sequence*>(object)); }
void RenameSequence(ObjectHeader* object) { EditSequenceName(static_cast<Sequence*>(object)); }

bool SequenceButton(FourCC code, ObjectHeader* object) {
  // Usage changes no flag, so it answers false and the list is not refreshed. It also needs a row,
  // while the other buttons work on the whole project and ignore the object.
  if (code != kUsage) {
    ActOnPool(code);
    return true;
  }
  if (object != nullptr) SequenceUsage(static_cast<Sequence*>(object), true);
  return false;
}

constexpr PoolActions kSequenceActions{MakeSequence, DeleteSequenceRow, RenameSequence, SequenceButton, nullptr};

}  // namespace

Sequence* OpenSequencePool(Sequence* current, bool tickColumn) {
  return static_cast<Sequence*>(PoolWindow("Sequence", current, FillSequences, tickColumn, kSequenceActions,
                                           {"Pool Sel.", "Get All", "Clear Pool", "Usage"}));
}

}  // namespace velto
