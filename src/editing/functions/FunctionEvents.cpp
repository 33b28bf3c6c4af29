/*
 * Changes the type or the player of events in the selected sequences, and gives selected parts
 * sequences of their own. The two change commands run alike: a dialog edits the stored options,
 * the chosen value is copied, and RunSequenceFunction calls the pass for each selected sequence
 * with undo and redraw around it. The passes themselves go through InPlacePass, which applies the
 * edit filter. Duplicating has no dialog and walks the parts itself, because it replaces what a
 * part plays and leaves the events alone.
 */
#include "editing/functions/FunctionEvents.h"

#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/FunctionFrame.h"
#include "kernel/messages/Message.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/fields/MusicalFields.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"

namespace velto {
namespace {

EventFunctionOptions eventFunctionOptions;

constexpr std::uint32_t kEverySound = kListMidiPlayers | kListPatches | kListPrograms | kListMixingDesk |
                                      kListSynthRack;

// A range test, so it relies on the channel types being numbered without a foreign type between
// note and pitch bend.
bool IsMidiChannelType(std::int32_t type) { return type >= kNoteEvent && type <= kPitchBendEvent; }

}  // namespace

EventFunctionOptions& TheEventFunctionOptions() { return eventFunctionOptions; }
void ResetEventFunctionOptions() { eventFunctionOptions = EventFunctionOptions{}; }

void ChangeTypeInSequence(Sequence* sequence, std::int32_t type) {
  InPlacePass(
      sequence, [](const Event& event) { return IsMidiChannelType(event.type); },
      [type](Event& event) { event.type = static_cast<std::int8_t>(type); }, true);
}

// Takes sysex events as well as channel events, and asks for no reordering, unlike the type
// change.
void ChangePlayerInSequence(Sequence* sequence, PlayerId player) {
  InPlacePass(
      sequence, [](const Event& event) { return IsMidiChannelType(event.type) || event.type == kSysexEvent; },
      [player](Event& event) { event.player = player; }, false);
}

void ChangeEventType() {
  FramedUpdate dialog;
  InitEventTypeField(*AddUpdater(dialog), "New Type", &eventFunctionOptions.newType);
  if (!RunFunctionOptions(dialog)) return;
  // Refused before RunSequenceFunction is reached, which would clear the undo; a wrong type thus
  // leaves both the events and the earlier undo as they were.
  if (!IsMidiChannelType(eventFunctionOptions.newType)) {
    BriefMessage("Only MIDI types allowed");
    return;
  }
  const std::int32_t type = eventFunctionOptions.newType;
  RunSequenceFunction([type](Sequence* sequence, const Part&) { ChangeTypeInSequence(sequence, type); });
}

void ChangeEventPlayer() {
  FramedUpdate dialog;
  InitSoundField(*AddUpdater(dialog), nullptr, &eventFunctionOptions.newPlayer, kEverySound, 0);
  if (!RunFunctionOptions(dialog)) return;
  const PlayerId player = eventFunctionOptions.newPlayer;
  RunSequenceFunction([player](Sequence* sequence, const Part&) { ChangePlayerInSequence(sequence, player); });
}

// The done flags are not consulted here: two selected parts that share one sequence end up with
// two separate copies.
void DuplicateSequences() {
  Project* project = CurrentProject();
  Composition* composition = WorkingComposition();
  if (project == nullptr || composition == nullptr) return;
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    if (!part->IsSelected() || part->sequence == nullptr) continue;
    Sequence* copy = CopySequence(part->sequence, nullptr, part->sequence->name);
    if (copy == nullptr) continue;  // out of memory: the part keeps its sequence
    SetPartSequence(part, copy);
    NotifyObjectChange(project, kRenameNotice, kSequenceCode, copy);
  }
}

}  // namespace velto
