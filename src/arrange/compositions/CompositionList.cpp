/*
 * Lists the current project's song and loop compositions and acts on clicks in that list. Filling
 * the list and looking up a clicked row walk the same compositions in the same order with the same
 * filter, so a row number alone leads back to its composition. A choice switches to the
 * composition and waits for the switch; a right click opens a menu for it. The record button below
 * the list takes its state from the engine.
 */
#include "arrange/compositions/CompositionList.h"

#include "arrange/compositions/CompositionSwitch.h"
#include <cstdio>

#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/widgets/Button.h"
#include "gui/skin/Layout.h"
#include "controls/dialogs/NamingDialogs.h"
#include "gui/events/InputEvent.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Project.h"
#include "realtime/door/Recording.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

void SwitchTo(Composition* composition) {
  MakeCompositionCurrent(composition);
  WaitCompositionSwitch();
}

void AskToDelete(Composition* composition) {
  // The composition waiting to be switched to is refused as well as the current one.
  if (composition == CurrentComposition() || composition == ThePlayerPartState().pendingSwitch) {
    Message("Cannot delete %s while You're working with it", composition->name);
    return;
  }
  Question_yn("Delete Composition '%s' ?", composition->name);
  if (AnswerKey() == kYesKey) DeleteComposition(composition);
}

void OfferPopUp(Composition* clicked, Chooser* list) {
  // Rename and Delete capture the parameters by reference, so these rows must not be used after
  // this function returns.
  const MenuRow rows[] = {
      {"New", [] { AskNewComposition(); }},
      {"Rename",
       [&] {
         CompositionNameDialog(clicked);
         if (list != nullptr) ScrollChooserToCurrent(*list, true);
       }},
      // As the menu's command, so that its dialog bears the command's name.
      {"Copy ...", [] { RunUserFunc(kCopyCompositionCode); }},
      {"Delete", [&] { AskToDelete(clicked); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

// Song and loop compositions that are no undo copies; keyboard maps are not listed.
bool IsListed(const Composition* c) {
  return c->copiedFrom == nullptr && (c->type == kSongComposition || c->type == kLoopComposition);
}

// The composition in row n of the list.
Composition* ListedComposition(std::int32_t n) {
  const Project* project = CurrentProject();
  if (project == nullptr || n < 0) return nullptr;
  for (Composition* c = project->compositions; c != nullptr; c = c->Next()) {
    // n drops only on listed compositions, because IsListed is tested first. With n = 1 and a
    // song, an undo copy and a loop in the project, the song takes n to 0, the copy leaves it
    // there and the loop is returned.
    if (IsListed(c) && n-- == 0) return c;
  }
  return nullptr;
}

}  // namespace

void FillCompositionPoolList(ChooserEntries& list) {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  for (const Composition* c = project->compositions; c != nullptr; c = c->Next()) {
    if (!IsListed(c)) continue;
    ChooserEntry entry;
    entry.mainIconColumn = 1;
    entry.mainIcon = SkinIconPicture(c->type == kLoopComposition ? kIconLoopArrange : kIconSongArrange);
    std::snprintf(entry.text.data(), entry.text.size(), "%s", c->name);
    AddChooserEntry(list, entry);
  }
}

void OpenCompositionPoolColumn(Iactor& window, Chooser& list, Button& recordButton, std::int32_t width) {
  const std::int32_t height = window.Bounds().height;
  // A composer without room (its frame reduced to the title and buttons)
  // shows no list, which would lie over the frame's title.
  if (height <= 0) return;
  recordButton.layoutReference = &ArrangeLayouts[kLoopArrangeRecordLayout];
  SetupMediumTextButton(recordButton, "Record Jam Session", static_cast<std::int32_t>(kRecordJamCode));
  recordButton.behaviour = kSwitchButton;
  recordButton.state = EngineIsRecording() ? kByteOn : 0;
  FitButton(recordButton, recordButton.Bounds().height, width);
  // Read again because fitting may change it; the list gets what is left. In a window 300 high, a
  // button of 20 leaves 280 for the list and sits at y = 280.
  const std::int32_t buttonHeight = recordButton.Bounds().height;
  ResetChooser(list);
  list.highlightMode = kHighlightInside;
  list.choiceMode = kChooseFast;
  list.fontSize = kMediumFont;
  SetupChooser(list, height - buttonHeight, width, FillCompositionPoolList,
               static_cast<std::int32_t>(kSelectPoolCode));
  // Cleared after SetupChooser, so that the set-up cannot put the flag back.
  list.flags &= ~kFocusOnClick;
  OpenIactor(list, &window, 0, 0);
  OpenIactor(recordButton, &window, height - buttonHeight, 0);
}

void ToggleJamRecording(Button& recordButton) {
  EngineToggleJamRecording();
  // Read back from the engine rather than flipped, so the button stays right even when the toggle
  // did not take effect.
  recordButton.state = EngineIsRecording() ? kByteOn : 0;
  RedrawButton(recordButton);
}

std::int32_t HandleCompositionPoolEvent() {
  // A copy, so that the sender and words stay those of this click if CurrentEvent changes while a
  // menu or a wait runs.
  const InputEvent event = CurrentEvent;
  if (event.kind != kChooser || event.words[0] != kSelectPoolCode) return kNotHandled;
  // Null when the row has no composition; the event then does nothing but still counts as handled.
  Composition* clicked = ListedComposition(static_cast<std::int32_t>(event.words[1]));
  if (event.subKind == kChosen) {
    if (clicked != nullptr) SwitchTo(clicked);
    return kHandled;
  }
  if (event.subKind == kRowRightClick) {
    // The list is the sender; the handler of its owner may change it.
    auto* list = dynamic_cast<Chooser*>(const_cast<Iactor*>(event.sender));
    if (clicked != nullptr) OfferPopUp(clicked, list);
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
