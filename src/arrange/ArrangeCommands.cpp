/*
 * Binds command codes to the arrangement's functions. A fixed table pairs single codes with their
 * actions, while the mute group codes come from a list and share one action that works out its
 * slot from the code. Installing hands both sets to the user-function table, and from then on the
 * actions run with the code that called them. Commands that need a current composition or part
 * look it up when they run, not when they are installed.
 */
#include "arrange/ArrangeCommands.h"

#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/compositions/CompositionTime.h"
#include "arrange/compositions/CopyComposition.h"
#include "arrange/compositions/Housekeeping.h"
#include "arrange/parts/MergeSplit.h"
#include "arrange/compositions/Mutes.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/playroom/PlayRoom.h"
#include "arrange/songcomposer/SongComposer.h"
#include "controls/dialogs/NamingDialogs.h"
#include "editing/tools/MouseToolBox.h"
#include "gui/events/InputEvent.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// One row of the table: the code and the action to be set for it.
struct Binding {
  FourCC code;
  UserFuncAction action;
};

// Shift stores the mute group, otherwise it is recalled.
void MuteGroupCommand(FourCC code) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  // One action serves all the mute group codes, so the slot must be derived from the code. Shift
  // is read from the current event at the moment the command runs.
  StoreOrRecallMuteGroup(CurrentEvent.shift != 0 ? kStoreMuteGroup : kRecallMuteGroup, composition,
                         MuteGroupSlotOf(code));
}

void NameCurrentComposition() {
  // Without a current composition there is nothing to name, and the command does nothing.
  if (Composition* composition = CurrentComposition()) CompositionNameDialog(composition);
}

void SelectRelatedsCommand(FourCC) {
  // The current part's sequence is what the selection goes by; without a current part the
  // selection stays as it is.
  if (const Part* part = CurrentPart()) SelectRelatedParts(part->sequence, true);
}

// The lambdas give functions of differing parameters the one signature an action needs, and drop
// the code because their row already fixes the command. MuteSelectedParts serves three rows: -1
// mutes, 0 unmutes and 'I' inverts.
const Binding kBindings[] = {
    {kNewCompositionCode, [](FourCC) { AskNewComposition(); }},
    {kCompositionNameCode, [](FourCC) { NameCurrentComposition(); }},
    {kSelectPoolCode, [](FourCC) { ChooseCompositionFromPool(); }},
    {kCopyCompositionCode, [](FourCC) { CopyComposition(nullptr, nullptr); }},
    {kInsertCycleCode, [](FourCC) { InsertCycle(); }},
    {kDeleteCycleCode, [](FourCC) { DeleteCycle(); }},
    {kSplitAtCode, [](FourCC) { SplitComposition(); }},
    {kCycleSelectedsCode, [](FourCC) { CycleSelectedParts(); }},
    {kSoloSelectedsCode, [](FourCC) { SoloSelectedParts(); }},
    {kUnsoloSelectedsCode, [](FourCC) { UnsoloSelectedParts(); }},
    {kAllMutesOffCode, [](FourCC) { ClearAllPartMutes(); }},
    {kMuteSelectedsCode, [](FourCC) { MuteSelectedParts(-1); }},
    {kUnmuteSelectedsCode, [](FourCC) { MuteSelectedParts(0); }},
    {kInverseMuteSelectedsCode, [](FourCC) { MuteSelectedParts('I'); }},
    {kMergeSelectedsCode, [](FourCC) { MergeSelectedParts(); }},
    {kSelectRelatedsCode, SelectRelatedsCommand},
    {kPlaySelectedsForEverCode, [](FourCC) { MakeSelectedPartsEndless(); }},
    {kEditHeaderCode, [](FourCC) { EditCompositionHeader(); }},
    {kCollectUnusedSequencesCode, [](FourCC) { CollectUnusedSequences(); }},
    {kArrangeEditorCode, [](FourCC) { EditComposition(); }},
    {kSwitchToolHandCode, [](FourCC) { SwitchToolHand(); }},
    {kPlayRoomCode, [](FourCC) { OpenPlayRoom(true); }},
};

}  // namespace

void InstallArrangeUserFuncActions() {
  for (const Binding& binding : kBindings) SetUserFuncAction(binding.code, binding.action);
  // These codes are not in the table above, so a new mute group code has to come from
  // MuteGroupCommandCodes to get its action.
  for (FourCC code : MuteGroupCommandCodes()) SetUserFuncAction(code, MuteGroupCommand);
}

}  // namespace velto
