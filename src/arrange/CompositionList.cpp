/*
 * Turns events of the composition list into actions on the clicked row. A choice switches to that
 * composition and waits for the switch, while a right click opens a pop-up whose row picks the
 * dialog or command to run. The handler reports whether the event was the list's, so that the
 * caller can go on with other events.
 */
#include "arrange/CompositionList.h"

#include "arrange/CompositionSwitch.h"
#include "arrange/CopyComposition.h"
#include "controls/Chooser.h"
#include "controls/ObjectPools.h"
#include "gui/InputEvent.h"
#include "kernel/Message.h"
#include "kernel/Question.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/ModelSeams.h"

namespace velto {
namespace {

// The order must match the texts given to the pop-up, since its result is compared with these
// values: 0 is New and 3 is Delete.
enum PopUpRow { kNewRow, kRenameRow, kCopyRow, kDeleteRow };

void SwitchTo(Composition* composition) {
  // While playing, the first call merely queues the switch; the second waits until it has been
  // played.
  MakeCompositionCurrent(composition);
  WaitCompositionSwitch();
}

void AskToDelete(Composition* composition) {
  // A composition queued as the next one is refused as well as the current one, because the player
  // is about to move to it.
  if (composition == CurrentComposition() || composition == ThePlayerPartState().pendingSwitch) {
    Message("Cannot delete %s while You're working with it", composition->name);
    return;
  }
  Question_yn("Delete Composition '%s' ?", composition->name);
  if (AnswerKey() == kYesKey) DeleteComposition(composition);
}

void OfferPopUp(Composition* clicked, Chooser* list) {
  switch (ChooseFromListAtMouse(nullptr, {"New", "Rename", "Copy ...", "Delete"})) {
    case kNewRow:
      AskNewComposition();
      return;
    case kRenameRow:
      CompositionNameDialog(clicked);
      // The sender may not have been a Chooser, in which case there is no list to scroll.
      if (list != nullptr) ScrollChooserToCurrent(*list, true);
      return;
    case kCopyRow:
      CopyComposition(nullptr, nullptr);
      return;
    case kDeleteRow:
      AskToDelete(clicked);
      return;
    default:
      return;
  }
}

}  // namespace

std::int32_t HandleCompositionPoolEvent() {
  // Works on a copy, so the event's fields stay the same even if a dialog opened below takes in
  // further events.
  const InputEvent event = CurrentEvent;
  if (event.kind != kChooser || event.words[0] != kCompositionListCode) return 0;
  Composition* clicked = NthComposition(static_cast<std::int32_t>(event.words[1]));
  if (event.subKind == kChosen) {
    if (clicked != nullptr) SwitchTo(clicked);
    // A click that finds no composition still belongs to the list and counts as handled.
    return -1;
  }
  if (event.subKind == kRowRightClick) {
    // The list is the sender; the handler of its owner may change it.
    auto* list = dynamic_cast<Chooser*>(const_cast<Iactor*>(event.sender));
    if (clicked != nullptr) OfferPopUp(clicked, list);
    return -1;
  }
  return 0;
}

}  // namespace velto
