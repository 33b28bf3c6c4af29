/*
 * Ties the command codes of the Sequence menu to the functions that carry them out. One table
 * holds the pairs, and the installer hands them one by one to SetUserFuncAction; no command runs
 * while this happens. When an action is called later it gets a code, which the actions here
 * ignore, since each row already fixes what to call and with which argument. Several commands
 * therefore share one function and differ only in the argument written in their row.
 */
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
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// Works on the current part alone, whatever parts are selected, and does nothing when there is no
// current part.
void RenameCurrentSequence(FourCC) {
  if (Part* part = CurrentPart()) EditSequenceName(part->sequence);
}

struct Binding {
  FourCC code;
  UserFuncAction action;
};

// The seven CalculateValues rows differ only in the field letter, and case counts: 'V' is the
// velocity, 'v' the off-velocity. Quantize, insert or delete time and make cycle choose their
// variant by an enum value in the same way. A new command needs a row here, or the installer below
// will not bind its code.
const Binding kBindings[] = {
    {kSequenceNameCode, RenameCurrentSequence},
    {kSequenceLengthCode, [](FourCC) { EditSequenceLength(); }},
    {kDuplicateSequenceCode, [](FourCC) { DuplicateSequences(); }},
    {kChangeTypeCode, [](FourCC) { ChangeEventType(); }},
    {kChangePlayerCode, [](FourCC) { ChangeEventPlayer(); }},
    {kQuantizeNotesCode, [](FourCC) { QuantizeEvents(QuantizeHow::kNotes); }},
    {kQuantizeCode, [](FourCC) { QuantizeEvents(QuantizeHow::kAsked); }},
    {kUndoQuantizeCode, [](FourCC) { UndoQuantize(); }},
    {kFixQuantizeCode, [](FourCC) { FixQuantize(); }},
    {kRotateCode, [](FourCC) { RotateEvents(); }},
    {kInsertTimeCode, [](FourCC) { InsertDeleteTime(TimeShift::kInsert); }},
    {kDeleteTimeCode, [](FourCC) { InsertDeleteTime(TimeShift::kDelete); }},
    {kPositionEventsCode, [](FourCC) { CalculateValues('P'); }},
    {kTransposeCode, [](FourCC) { CalculateValues('K'); }},
    {kValue1Code, [](FourCC) { CalculateValues('1'); }},
    {kValue2Code, [](FourCC) { CalculateValues('2'); }},
    {kVelocityCode, [](FourCC) { CalculateValues('V'); }},
    {kOffVelocityCode, [](FourCC) { CalculateValues('v'); }},
    {kNoteLengthCode, [](FourCC) { CalculateValues('L'); }},
    {kKeyShakerCode, [](FourCC) { ShakeKeys(); }},
    {kKeyReplacerCode, [](FourCC) { ReplaceKeys(); }},
    {kSubstituteCode, [](FourCC) { SubstituteNotes(); }},
    {kLegatoLengthCode, [](FourCC) { LegatoLength(); }},
    {kQuantizeLengthCode, [](FourCC) { QuantizeLength(); }},
    {kNoteOffAtCode, [](FourCC) { NoteOffAt(); }},
    {kDeleteDoublesCode, [](FourCC) { DeleteDoubles(); }},
    {kRepeatEchoFillCode, [](FourCC) { RepeatEchoFill(); }},
    {kThinnerCode, [](FourCC) { ThinOutEvents(); }},
    {kMakeCycleCode, [](FourCC) { MakeCycle(CycleTarget::kOwnSequence); }},
    {kMakeCycleIntoCode, [](FourCC) { MakeCycle(CycleTarget::kChosenSequence); }},
    {kGlobalLogicalCode, [](FourCC) { GlobalLogicalSelect(); }},
    {kCheckSysexEventsCode, [](FourCC) { CheckSysexEvents(); }},
    {kMatchToCurrentGridCode, [](FourCC) { MatchToCurrentGrid(); }},
    {kExtractorCode, [](FourCC) { ExtractSequences(); }},
    {kRecordCycledCode, [](FourCC) { CycledRecord(); }},
    {kRecordSteppedCode, [](FourCC) { SteppedRecord(); }},
};

}  // namespace

// The order of the rows has no meaning as long as each code stands in the table once.
void InstallSequenceFunctionActions() {
  for (const Binding& binding : kBindings) SetUserFuncAction(binding.code, binding.action);
}

}  // namespace velto
