/*
 * Keeps a project's named event lists sorted, numbered and in step with the parts that play them.
 * Linking settles the duplicate number before inserting, because that number is part of the sort
 * key, and unlinking gives the number back when a single namesake remains. Undo copies sit in the
 * same project list, marked by copiedFrom, and the numbering passes over them. Code that frees or
 * refills events does so between raising and lowering the play hold. The last two functions work
 * on raw records for the object memory: one mends the pointers to a moved sequence, the other
 * validates one.
 */
#include "model/objects/Sequence.h"

#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/EventIndex.h"
#include "model/objects/Grids.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Undo.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"

namespace velto {
namespace {


bool IsCopy(const Sequence& sequence) { return sequence.copiedFrom != nullptr; }

void MarkPartsChanged(Sequence& sequence) {
  for (Part* part = sequence.parts; part != nullptr; part = part->nextOfSequence) {
    TheModelSeams().gui.markObjectChanged(part);
  }
}

// Sorts by name first, so namesakes stand together, and -1 comes before any numbered one. The
// result is 0 only when both name and number agree, as with an undo copy beside its original.
int CompareByNameAndNumber(const Sequence* a, const Sequence* b) {
  const int byName = CompareObjectNames(a->name, b->name);
  if (byName != 0) return byName;
  if (a->duplicate != b->duplicate) return a->duplicate < b->duplicate ? -1 : 1;
  return 0;
}

// Gives a sequence about to enter the project its duplicate number.
void NumberNamesake(Project& project, Sequence& sequence) {
  Sequence* first = nullptr;
  int highest = -2;
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    // An undo copy carries its original's name and number, so counting it would make a lone
    // sequence look like one of two.
    if (IsCopy(*s) || CompareObjectNames(s->name, sequence.name) != 0) continue;
    if (first == nullptr) first = s;
    if (s->duplicate > highest) highest = s->duplicate;
  }
  if (first == nullptr) {
    sequence.duplicate = -1;
  } else if (highest == -1) {
    // The second arrival turns a lone "Bass" from -1 into 0, shown as "Bass(1)", and becomes 1
    // itself, shown as "Bass(2)". The first one's parts are marked because its displayed name
    // changes.
    first->duplicate = 0;
    MarkPartsChanged(*first);
    sequence.duplicate = 1;
  } else if (highest > 0) {
    // Gaps are not filled: namesakes numbered 0, 1 and 3 give the newcomer 4.
    sequence.duplicate = static_cast<std::int16_t>(highest + 1);
  } else {
    // A lone namesake holds -1 and a group reaches at least 1, so a highest number of 0 means the
    // numbering is inconsistent. It is reported, and the newcomer still gets a usable number.
    ReportError(0, MakeCode("OBJX"), 864);
    sequence.duplicate = 1;
  }
}

void AppendEvent(Sequence& target, Event*& last, Event* event) {
  ObjectListAppend<Event>(&target.events, last, event);
  last = event;
}

}  // namespace

Event* Sequence::LastEvent() const { return LastEventOf(*this); }

// With a null name the project is not touched and the sequence stays unlinked, for a caller that
// fills and links it later, as the undo snapshot does.
Sequence* NewSequence(Project* project, const char* name) {
  Sequence* sequence = NewModelObject<Sequence>(kSequenceCode);
  if (sequence == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  InitSequence(sequence);
  if (name != nullptr) {
    SetObjectName(sequence->name, name);
    LinkSequence(project, sequence);
  }
  return sequence;
}

// Overwrites the whole record without freeing or unlinking anything, so a sequence that holds
// events or stands in a list must be cleared and unlinked first.
void InitSequence(Sequence* sequence) {
  *sequence = Sequence{};
  sequence->tag = kSequenceCode;
  sequence->flags = kInSequencePool;
  sequence->length = kEndless;
  sequence->duplicate = -1;
}

Sequence* CopySequence(const Sequence* source, Sequence* target, const char* name) {
  bool created = false;
  if (target != nullptr) {
    // The target's events are freed before the source is read, so source and target must be
    // different sequences.
    ClearSequence(target);
    if (name != nullptr && target->owner != nullptr) {
      Project* project = target->owner;
      // The sequence leaves the list under its old name, so the namesakes left behind are
      // renumbered, and re-enters under the new one at its sorted place. The project is saved
      // beforehand because unlinking clears the owner.
      UnlinkSequence(target);
      SetObjectName(target->name, name);
      LinkSequence(project, target);
      NotifyObjectChange(project, kRenameNotice, kSequenceCode, target);
    } else if (name != nullptr) {
      SetObjectName(target->name, name);
    }
  } else {
    // The new sequence is linked into the source's project, so the source needs an owner here.
    // Under the source's own name it becomes a numbered namesake.
    target = NewSequence(source->owner, name != nullptr ? name : source->name);
    created = true;
  }
  if (target == nullptr) return nullptr;

  HoldSequencePlay(target, true);
  target->flags = source->flags;
  target->length = source->length;
  Event* last = nullptr;
  for (const Event* event = source->events; event != nullptr; event = event->Next()) {
    Event* copy = CopyEvent(event, nullptr);
    if (copy == nullptr) {
      // The hold is lowered before the clean-up, which raises and lowers its own. A sequence
      // created here is deleted again, while a given target stays in existence without events.
      HoldSequencePlay(target, false);
      if (created) {
        DeleteSequence(target);
      } else {
        ClearSequence(target);
      }
      return nullptr;
    }
    AppendEvent(*target, last, copy);
  }
  HoldSequencePlay(target, false);
  return target;
}

void LinkSequence(Project* project, Sequence* sequence) {
  FixObjectName(sequence->name);
  if (!IsCopy(*sequence)) NumberNamesake(*project, *sequence);
  ObjectListInsert<Sequence>(&project->sequences, sequence, nullptr, CompareByNameAndNumber);
  sequence->owner = project;
}

void UnlinkSequence(Sequence* sequence) {
  Project* project = sequence->owner;
  if (project == nullptr) return;
  ObjectListRemove(&project->sequences, sequence);
  if (!IsCopy(*sequence)) {
    // The sequence is already out of the list, so the count covers only the namesakes that remain.
    // With two or more left, their numbers stay as they are.
    Sequence* namesake = nullptr;
    int count = 0;
    for (Sequence* s = project->sequences; s != nullptr; s = s->Next()) {
      if (IsCopy(*s) || CompareObjectNames(s->name, sequence->name) != 0) continue;
      namesake = s;
      ++count;
    }
    if (count == 1) {
      namesake->duplicate = -1;
      MarkPartsChanged(*namesake);
    }
  }
  sequence->owner = nullptr;
}

void DeleteSequence(Sequence* sequence) {
  // The head of the chain is read anew on each pass, so both branches must take that part off the
  // chain or the loop does not end.
  while (Part* part = sequence->parts) {
    if (IsKeyMapPart(part)) {
      TheModelSeams().realTime.releaseKeyMapPart(part);
    } else {
      RemovePart(part);
      FreePart(part);
    }
  }
  Project* project = sequence->owner;
  ForgetSequenceInUndo(sequence);
  // The grid must stop pointing at this record before it is freed, so it falls back to a built-in
  // one.
  if (project != nullptr && project->grid == sequence) project->grid = BuiltInGrid(kNewProjectGrid);
  ClearSequence(sequence);
  UnlinkSequence(sequence);
  FreeModelObject(sequence);
}

void ClearSequence(Sequence* sequence) {
  HoldSequencePlay(sequence, true);
  Event* next = nullptr;
  for (Event* event = sequence->events; event != nullptr; event = next) {
    next = event->Next();
    FreeEvent(event);
  }
  sequence->events = nullptr;
  ForgetEventIndex(*sequence);
  HoldSequencePlay(sequence, false);
  // Both the returned pointer and the part it points to can be null.
  Part** edited = TheModelSeams().gui.editSessionPart();
  if (edited != nullptr && *edited != nullptr && (*edited)->sequence == sequence) {
    TheModelSeams().gui.redrawLanes(RedrawWhile::kOtherHosted, -1);
  }
}

const char* SequenceDisplayName(const Sequence* sequence) {
  static char text[kFormatCapacity];
  if (sequence->duplicate == -1) {
    Format("%s", text, sequence->name);
  } else if (sequence->duplicate > 998) {
    // Numbers are stored from 0 and shown from 1: 0 gives "(1)", 998 gives "(999)", and from 999
    // on asterisks keep the suffix at three characters.
    Format("%s(***)", text, sequence->name);
  } else {
    Format("%s(%i)", text, sequence->name, sequence->duplicate + 1);
  }
  return text;
}

bool SequenceHasSelection(const Sequence* sequence) {
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (e->IsSelected()) return true;
  }
  return false;
}

bool SequenceHasSeveralSelected(const Sequence* sequence) {
  int count = 0;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (e->IsSelected() && ++count > 1) return true;
  }
  return false;
}

PlayerId CommonEventPlayer(const Sequence* sequence) {
  const Event* first = sequence->events;
  if (first == nullptr) return NoPlayerId;
  for (const Event* e = first->Next(); e != nullptr; e = e->Next()) {
    if (e->player != first->player) return NoPlayerId;
  }
  return first->player;
}

int SequenceUsage(const Sequence* sequence, bool show) {
  int parts = 0;
  int keys = 0;
  for (const Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) {
    if (IsKeyMapPart(part)) {
      // Parts of an undo copy of a composition are not counted as uses; a part without a
      // composition is.
      ++keys;
    } else if (part->composition == nullptr || part->composition->copiedFrom == nullptr) {
      ++parts;
    }
  }
  if (show && parts + keys > 0) {
    char text[kFormatCapacity] = "";
    char line[kFormatCapacity];
    if (parts > 0) Format("Used by %i Part(s)\n", text, parts);
    if (keys > 0) {
      // The text goes through a second buffer because it is an argument of the call and cannot be
      // its destination too. With keys only, the prefix is the empty initial text.
      Format("%sUsed by %i Mapped Keyboard Key(s)", line, text, keys);
      Format("%s", text, line);
    }
    TheModelSeams().gui.textWindow(sequence->name, text);
  }
  return parts + keys;
}

void HoldSequencePlay(Sequence* sequence, bool on) { TheModelSeams().realTime.holdSequence(sequence, on); }

void RelocateSequence(ObjectMemory&, const void* oldData, void* newData) {
  auto* sequence = static_cast<Sequence*>(newData);
  Project* project = sequence->owner;
  // The old address is only compared, never read; the contents are taken from the new place.
  if (project != nullptr && project->grid == oldData) project->grid = sequence;
  RelinkMovedMember<Sequence>(sequence, project != nullptr ? &project->sequences : nullptr);
  for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) part->sequence = sequence;
  // The back-link exists only while a reorganisation runs.
  if (sequence->events != nullptr && sequence->events->previous != nullptr) sequence->events->previous = sequence;
}

bool CheckSequence(const void* data) {
  const auto* sequence = static_cast<const Sequence*>(data);
  if (sequence->tag != kSequenceCode) return false;
  if (!IsNullOrLive(sequence->next, kSequenceCode) || !IsNullOrLive(sequence->previous, kSequenceCode)) {
    return false;
  }
  if (!IsNullOrLive(sequence->events, kEventCode)) return false;
  const Part* part = sequence->parts;
  // Only the first part is looked at, and a key-map part passes without the test for a live part
  // object.
  return part == nullptr || IsKeyMapPart(part) || IsLive(part, kPartCode);
}

}  // namespace velto
