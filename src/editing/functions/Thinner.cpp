// Thinner: of the events of one type, player and controller that follow
// each other closer than a factor, those in the middle of a run go, unless
// they change the value and lie far enough from the one kept before.
#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/EventCountFunctions.h"
#include "editing/functions/FunctionFrame.h"
#include "gui/events/InputEvent.h"
#include "kernel/messages/Message.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "shell/fields/ControllerFields.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"

namespace velto {
namespace {

constexpr std::uint32_t kEveryThinnedSound = kListMidiPlayers | kListPatches | kListPrograms | kListMixingDesk |
                                      kListSynthRack;
constexpr std::int32_t kPlayerField = 1;
constexpr std::int32_t kControllerField = 2;

bool IsChosen(const Event& e, const ThinnerChoice& choice) {
  if (e.type != choice.type || e.player != choice.player || !PassesEditFilter(e)) return false;
  return e.type != kControllerEvent || MidiWordByte(e.data, 1) == choice.controller;
}

// Marks the chosen events and unmarks every other; the first chosen one.
Event* MarkChosen(Sequence* sequence, const ThinnerChoice& choice) {
  Event* first = nullptr;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (IsChosen(*e, choice)) {
      e->flags |= kMarked;
      if (first == nullptr) first = e;
    } else {
      e->flags &= static_cast<std::uint16_t>(~kMarked);
    }
  }
  return first;
}

Event* NextMarked(Event* e) {
  do {
    e = e->Next();
  } while (e != nullptr && (e->flags & kMarked) == 0);
  return e;
}

std::uint8_t Value(const Event* e) { return MidiWordByte(e->data, 2); }

// A new player names the controllers of its own.
bool TellControllerOfPlayer(FramedUpdate& dialog) {
  if (CurrentEvent.kind == kValueField && CurrentEvent.sender == &dialog.fields[kPlayerField]) {
    TellSoundChanged(dialog.fields[kControllerField]);
  }
  return false;
}

bool AskThinnerOptions(EventCountOptions& options) {
  ControllerFieldState controller;
  FramedUpdate dialog;
  InitEventTypeField(*AddUpdater(dialog), "Event type", &options.thinType);
  InitSoundField(*AddUpdater(dialog), "Player", &options.thinPlayer, kEveryThinnedSound, 0);
  InitControllerField(*AddUpdater(dialog), controller, "Controller", &options.thinController, 'C', &options.thinPlayer);
  InitPositionField(*AddUpdater(dialog), "Factor", &options.thinFactor, kLength);
  dialog.eventCallback = TellControllerOfPlayer;
  return RunFunctionOptions(dialog);
}

}  // namespace

std::int32_t ThinSequence(Sequence* sequence, const ThinnerChoice& choice) {
  Event* e = MarkChosen(sequence, choice);
  const SequenceHold hold(sequence);
  std::int32_t deleted = 0;
  // e is kept; n, the next one still there, goes while m, the one after it,
  // follows closely and n either repeats e's value or lies close to e.
  while (e != nullptr) {
    Event* n = NextMarked(e);
    while (n != nullptr) {
      Event* m = NextMarked(n);
      if (m == nullptr || std::int64_t{m->position} - n->position >= choice.factor) break;
      const bool sameOrClose = Value(n) == Value(e) || std::int64_t{n->position} - e->position < choice.factor;
      if (!sameOrClose) break;
      RemoveEvent(sequence, n);
      FreeEvent(n);
      ++deleted;
      n = m;
    }
    e = n;
  }
  return deleted;
}

void ThinOutEvents() {
  EventCountOptions& options = TheEventCountOptions();
  if (!AskThinnerOptions(options)) return;
  const ThinnerChoice choice{options.thinType, options.thinPlayer, options.thinController, options.thinFactor};
  RunSequenceFunction([&choice](Sequence* sequence, const Part&) {
    const std::int32_t deleted = ThinSequence(sequence, choice);
    Message("%l events deleted in %s", deleted, SequenceDisplayName(sequence));
  });
}

}  // namespace velto
