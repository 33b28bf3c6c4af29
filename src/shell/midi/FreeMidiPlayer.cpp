/*
 * Collects the MIDI players in use into a table of flags, then asks about each existing player
 * whose flag is still false. The chosen scope decides what is walked: the parts of one or all
 * compositions, or the events of all sequences. Both walks end in Mark, which sets flags and never
 * clears them, so they can be repeated over the same table. The marking must be complete before
 * the first question, because an unset flag is taken to mean free.
 */
#include "shell/midi/FreeMidiPlayer.h"

#include "controls/choosers/Chooser.h"
#include "kernel/messages/Question.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// The values are the row numbers of the list in SearchFreeMidiPlayer, whose result is cast to this
// type, so both must keep the same order.
enum Scope : std::int32_t { kCurrentComposition = 0, kAllCompositions = 1, kAllSequences = 2 };

void Mark(PlayerId player, UsedPlayers& used) {
  // Players of other kinds have indices of their own, which would otherwise set the flag of an
  // unrelated MIDI player.
  if (PlayerKindOf(player) != kMidiPlayerKind) return;
  const std::uint32_t index = PlayerIndexOf(player);
  if (index < used.size()) used[index] = true;
}

void MarkPlayersOfEvents(const Sequence* sequence, UsedPlayers& used) {
  if (sequence == nullptr) return;
  for (const Event* event = sequence->events; event != nullptr; event = event->Next()) {
    // The test comes first because not every event has a player to read.
    if (EventHasPlayer(event)) Mark(event->player, used);
  }
}

// False when the scope needs a current composition and there is none.
bool MarkScope(Scope scope, const Project& project, UsedPlayers& used) {
  switch (scope) {
    case kCurrentComposition: {
      const Composition* composition = CurrentComposition();
      if (composition == nullptr) return false;
      MarkPlayersOfParts(*composition, used);
      return true;
    }
    case kAllCompositions:
      for (const Composition* c = project.compositions; c != nullptr; c = c->Next()) MarkPlayersOfParts(*c, used);
      return true;
    case kAllSequences: MarkPlayersOfSequences(project, used); return true;
  }
  return true;
}

// Offers each existing player not used; stops at Yes or Cancel.
void OfferFreePlayers(const UsedPlayers& used) {
  for (int index = 0; index < kMidiPlayerCount; ++index) {
    const PlayerId player = MakePlayerId(kMidiPlayerKind, static_cast<std::uint32_t>(index));
    // An index without a record is skipped, so an empty place in the table is not offered as free.
    if (used[static_cast<std::size_t>(index)] || MidiPlayerOf(player) == nullptr) continue;
    char name[256];
    PlayerName(player, name, 0);
    const std::int32_t answer = Question({"Yes", "No", kCancel}, "%s is free. Set as MIDI Input player ?", name);
    if (answer == 0) {
      SetMidiInputPlayer(player);
      return;
    }
    // Answer 1 is No and moves on to the next index; anything else but Yes ends the search with
    // the input player unchanged.
    if (answer != 1) return;
  }
}

}  // namespace

void MarkPlayersOfParts(const Composition& composition, UsedPlayers& used) {
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) {
    const PlayerId player = PartPlayer(part);
    // Such a part names no player itself, so its sequence is searched. For other parts the events
    // are not looked at, even if they name players of their own.
    if (player == OwnPlayerId) {
      MarkPlayersOfEvents(part->sequence, used);
    } else {
      Mark(player, used);
    }
  }
}

void MarkPlayersOfSequences(const Project& project, UsedPlayers& used) {
  for (const Sequence* sequence = project.sequences; sequence != nullptr; sequence = sequence->Next()) {
    MarkPlayersOfEvents(sequence, used);
  }
}

void SearchFreeMidiPlayer() {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  const std::int32_t scope =
      ChooseFromListAtMouse("Lookup free player", {"Current Composition", "All Compositions", "All Sequences"});
  // A negative result means no row was chosen.
  if (scope < 0) return;
  UsedPlayers used{};
  if (!MarkScope(static_cast<Scope>(scope), *project, used)) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  OfferFreePlayers(used);
}

}  // namespace velto
