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
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

struct Binding {
  FourCC code;
  UserFuncAction action;
};

// Shift stores the mute group, otherwise it is recalled.
void MuteGroupCommand(FourCC code) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  StoreOrRecallMuteGroup(CurrentEvent.shift != 0 ? kStoreMuteGroup : kRecallMuteGroup, composition,
                         MuteGroupSlotOf(code));
}

void NameCurrentComposition() {
  if (Composition* composition = CurrentComposition()) CompositionNameDialog(composition);
}

void SelectRelatedsCommand(FourCC) {
  if (const Part* part = CurrentPart()) SelectRelatedParts(part->sequence, true);
}

const Binding kBindings[] = {
    {MakeCode("ARNW"), [](FourCC) { AskNewComposition(); }},
    {MakeCode("ARNM"), [](FourCC) { NameCurrentComposition(); }},
    {MakeCode("ARPL"), [](FourCC) { ChooseCompositionFromPool(); }},
    {MakeCode("ARCP"), [](FourCC) { CopyComposition(nullptr, nullptr); }},
    {MakeCode("ARIC"), [](FourCC) { InsertCycle(); }},
    {MakeCode("ARDC"), [](FourCC) { DeleteCycle(); }},
    {MakeCode("ARSA"), [](FourCC) { SplitComposition(); }},
    {MakeCode("ARCC"), [](FourCC) { CycleSelectedParts(); }},
    {MakeCode("ARSL"), [](FourCC) { SoloSelectedParts(); }},
    {MakeCode("ARUS"), [](FourCC) { UnsoloSelectedParts(); }},
    {MakeCode("ARMO"), [](FourCC) { ClearAllPartMutes(); }},
    {MakeCode("ARMT"), [](FourCC) { MuteSelectedParts(-1); }},
    {MakeCode("ARUM"), [](FourCC) { MuteSelectedParts(0); }},
    {MakeCode("ARIM"), [](FourCC) { MuteSelectedParts('I'); }},
    {MakeCode("ARXD"), [](FourCC) { MergeSelectedParts(); }},
    {MakeCode("ARSR"), SelectRelatedsCommand},
    {MakeCode("ARFE"), [](FourCC) { MakeSelectedPartsEndless(); }},
    {MakeCode("AREH"), [](FourCC) { EditCompositionHeader(); }},
    {MakeCode("SQCU"), [](FourCC) { CollectUnusedSequences(); }},
    {MakeCode("ARED"), [](FourCC) { EditComposition(); }},
    {MakeCode("EDSH"), [](FourCC) { SwitchToolHand(); }},
    {kPlayRoomCode, [](FourCC) { OpenPlayRoom(true); }},
};

}  // namespace

void InstallArrangeUserFuncActions() {
  for (const Binding& binding : kBindings) SetUserFuncAction(binding.code, binding.action);
  for (FourCC code : MuteGroupCommandCodes()) SetUserFuncAction(code, MuteGroupCommand);
}

}  // namespace velto
