// Substitute: every targeted note replaced by the notes of the event
// clipboard, transposed by how far the note lies from the first one.
#include <algorithm>

#include "editing/functions/FunctionFrame.h"
#include "editing/functions/KeyFunctions.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/Clipboards.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

bool IsNote(const Event& event) { return event.type == kNoteEvent; }

std::uint8_t SubstitutedKeyOf(const Event& event) { return MidiWordByte(event.data, 1); }

// The copy of clipboard note `c` that stands in for the cut note `p`; null
// when memory ran out.
Event* Replacement(const Event& p, const Event& c, int base, Sequence* sequence) {
  Event* copy = CopyEvent(&c, nullptr);
  if (copy == nullptr) return nullptr;
  copy->flags = p.flags;
  copy->position = static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{p.position} + c.position, kEndless - 1));
  const int key = std::clamp(SubstitutedKeyOf(c) + SubstitutedKeyOf(p) - base, 0, 127);
  SetMidiWordByte(copy->data, 1, static_cast<std::uint8_t>(key));
  copy->length = p.length;
  if (copy->position >= sequence->length) sequence->length = kEndless;
  return copy;
}

}  // namespace

bool HoldsNote(const Sequence& sequence) {
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
    if (IsNote(*e)) return true;
  }
  return false;
}

void SubstituteInSequence(Sequence* sequence, const Sequence& clipboard) {
  Sequence cut = HoldingSequence();
  CutConcernedEvents(sequence, IsNote, cut);
  if (cut.events == nullptr) return;
  const int base = SubstitutedKeyOf(*cut.events);
  // The replacements gather in a second holding sequence and go in together
  // under one hold, each search starting at the one put in before.
  Sequence replacements = HoldingSequence();
  Event* last = nullptr;
  bool outOfMemory = false;
  for (const Event* p = cut.events; p != nullptr && !outOfMemory; p = p->Next()) {
    for (const Event* c = clipboard.events; c != nullptr; c = c->Next()) {
      if (!IsNote(*c)) continue;
      Event* copy = Replacement(*p, *c, base, sequence);
      if (copy == nullptr) {
        outOfMemory = true;
        break;
      }
      ObjectListLinkBetween(&replacements.events, copy, last, static_cast<Event*>(nullptr));
      last = copy;
    }
  }
  ReinsertHeldEvents(sequence, replacements, nullptr, nullptr, 0);
  ClearSequence(&cut);
}

void SubstituteNotes() {
  const Sequence& clipboard = EventClipboard();
  // Without notes to put in their place the targeted notes would only be
  // deleted: refuse instead.
  if (!HoldsNote(clipboard)) return BriefMessage("No notes in the clipboard to substitute with");
  Question_yn("Substitute with clipboard Notes ?");
  if (AnswerKey() != kYesKey) return;
  RunSequenceFunction([&clipboard](Sequence* sequence, const Part&) { SubstituteInSequence(sequence, clipboard); });
}

}  // namespace velto
