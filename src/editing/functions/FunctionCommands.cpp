#include "editing/functions/FunctionCommands.h"

#include "controls/dialogs/NamingDialogs.h"
#include "editing/functions/CalculationWindow.h"
#include "editing/functions/EventCountFunctions.h"
#include "editing/functions/FunctionEvents.h"
#include "editing/functions/FunctionTime.h"
#include "editing/functions/KeyFunctions.h"
#include "editing/functions/NoteLengths.h"
#include "editing/record/RecordFunctions.h"
#include "editing/functions/SequenceLength.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "kernel/bytes/FourCC.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

void RenameCurrentSequence(FourCC) {
  if (Part* part = CurrentPart()) EditSequenceName(part->sequence);
}

struct Binding {
  FourCC code;
  UserFuncAction action;
};

const Binding kBindings[] = {
    {MakeCode("SQNM"), RenameCurrentSequence},
    {MakeCode("SQLN"), [](FourCC) { EditSequenceLength(); }},
    {MakeCode("SQCR"), [](FourCC) { DuplicateSequences(); }},
    {MakeCode("SQCT"), [](FourCC) { ChangeEventType(); }},
    {MakeCode("SQCP"), [](FourCC) { ChangeEventPlayer(); }},
    {MakeCode("SQQN"), [](FourCC) { QuantizeEvents('N'); }},
    {MakeCode("SQQT"), [](FourCC) { QuantizeEvents('*'); }},
    {MakeCode("SQUQ"), [](FourCC) { UndoQuantize(); }},
    {MakeCode("SQFQ"), [](FourCC) { FixQuantize(); }},
    {MakeCode("SQRO"), [](FourCC) { RotateEvents(); }},
    {MakeCode("SQIT"), [](FourCC) { InsertDeleteTime('I'); }},
    {MakeCode("SQDT"), [](FourCC) { InsertDeleteTime('D'); }},
    {MakeCode("SQPS"), [](FourCC) { CalculateValues('P'); }},
    {MakeCode("SQTR"), [](FourCC) { CalculateValues('K'); }},
    {MakeCode("SQV1"), [](FourCC) { CalculateValues('1'); }},
    {MakeCode("SQV2"), [](FourCC) { CalculateValues('2'); }},
    {MakeCode("SQVL"), [](FourCC) { CalculateValues('V'); }},
    {MakeCode("SQOV"), [](FourCC) { CalculateValues('v'); }},
    {MakeCode("SQL*"), [](FourCC) { CalculateValues('L'); }},
    {MakeCode("SQKS"), [](FourCC) { ShakeKeys(); }},
    {MakeCode("SQKR"), [](FourCC) { ReplaceKeys(); }},
    {MakeCode("SQSB"), [](FourCC) { SubstituteNotes(); }},
    {MakeCode("SQLL"), [](FourCC) { LegatoLength(); }},
    {MakeCode("SQQL"), [](FourCC) { QuantizeLength(); }},
    {MakeCode("SQNF"), [](FourCC) { NoteOffAt(); }},
    {MakeCode("SQDD"), [](FourCC) { DeleteDoubles(); }},
    {MakeCode("SQRP"), [](FourCC) { RepeatEchoFill(); }},
    {MakeCode("SQTH"), [](FourCC) { ThinOutEvents(); }},
    {MakeCode("SQM!"), [](FourCC) { MakeCycle('!'); }},
    {MakeCode("SQMI"), [](FourCC) { MakeCycle('?'); }},
    {MakeCode("SQGL"), [](FourCC) { GlobalLogicalSelect(); }},
    {MakeCode("SQSX"), [](FourCC) { CheckSysexEvents(); }},
    {MakeCode("SQMG"), [](FourCC) { MatchToCurrentGrid(); }},
    {MakeCode("SQEX"), [](FourCC) { ExtractSequences(); }},
    {MakeCode("CTRC"), [](FourCC) { CycledRecord(); }},
    {MakeCode("CTRS"), [](FourCC) { SteppedRecord(); }},
};

}  // namespace

void InstallSequenceFunctionActions() {
  for (const Binding& binding : kBindings) SetUserFuncAction(binding.code, binding.action);
}

}  // namespace velto
