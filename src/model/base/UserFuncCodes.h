/*
 * Gives user functions, windows and frame buttons four-character constants that can be compared,
 * stored and passed on as one value. The function codes fall into groups by their first two
 * characters: SD for sound, SQ for sequences, AR for compositions, YS for the system, XT for
 * tools, CT for control and ED for editing, with PLRM and HELP standing alone. Behind the groups
 * come codes that run without a table row, then the button codes, which are spelled by a scheme of
 * their own. Apart from the two button aliases near the end, no two names share a value, and a new
 * code must keep it so.
 */
#pragma once
// The codes of the user functions and of the windows they open, each spelled
// once. A user function is a row of the shell's table (shell/UserFunctions.h);
// its code is also the code of the window it hosts in a frame, the client of
// its undo steps and the function its frame button runs, so every library
// from the model up names the code here instead of spelling it. The values
// are fixed: the FastKeys file stores them.
#include "kernel/bytes/FourCC.h"

namespace velto {

// Sound
inline constexpr FourCC kAddASoundSoundCode = MakeCode("SDAS");
// The last two characters are not a dependable shortening of the name: the Program Editor is SDOE
// and the Patch Editor SDAE. Look a code up here rather than deriving it.
inline constexpr FourCC kProgramEditorCode = MakeCode("SDOE");
inline constexpr FourCC kPatchEditorCode = MakeCode("SDAE");
inline constexpr FourCC kWaveLaboCode = MakeCode("SDWL");
inline constexpr FourCC kSynthRackCode = MakeCode("SDSR");
// The two mixing desks have a code each, SDMD and SDMM, but the button codes below hold just one
// for a mixing desk. Buttons and windows therefore do not pair off one to one.
inline constexpr FourCC kAudioMixingDeskCode = MakeCode("SDMD");
inline constexpr FourCC kMidiMixingDeskCode = MakeCode("SDMM");

// Sequence
inline constexpr FourCC kSequenceNameCode = MakeCode("SQNM");
// Several codes begin with SQL: SQLN here, then SQLE, SQL* and SQLL. Three characters do not
// identify a function, so compare the whole code.
inline constexpr FourCC kSequenceLengthCode = MakeCode("SQLN");
inline constexpr FourCC kDuplicateSequenceCode = MakeCode("SQCR");
inline constexpr FourCC kKeyEditorCode = MakeCode("SQKE");
inline constexpr FourCC kGrafixEditorCode = MakeCode("SQGE");
inline constexpr FourCC kListEditorCode = MakeCode("SQLE");
inline constexpr FourCC kQuantizeNotesCode = MakeCode("SQQN");
inline constexpr FourCC kQuantizeCode = MakeCode("SQQT");
// Undoing a quantize is a function of its own, SQUQ, apart from the general undo codes EDUF and
// EDUL in the Edit group.
inline constexpr FourCC kUndoQuantizeCode = MakeCode("SQUQ");
inline constexpr FourCC kFixQuantizeCode = MakeCode("SQFQ");
inline constexpr FourCC kPositionEventsCode = MakeCode("SQPS");
inline constexpr FourCC kRotateCode = MakeCode("SQRO");
inline constexpr FourCC kInsertTimeCode = MakeCode("SQIT");
inline constexpr FourCC kDeleteTimeCode = MakeCode("SQDT");
inline constexpr FourCC kChangeTypeCode = MakeCode("SQCT");
inline constexpr FourCC kChangePlayerCode = MakeCode("SQCP");
inline constexpr FourCC kTransposeCode = MakeCode("SQTR");
// Value 1 and Value 2 are SQV1 and SQV2 but do not stand next to each other in this list, so do
// not take the order of the lines for an order of the codes.
inline constexpr FourCC kValue1Code = MakeCode("SQV1");
inline constexpr FourCC kKeyShakerCode = MakeCode("SQKS");
inline constexpr FourCC kKeyReplacerCode = MakeCode("SQKR");
inline constexpr FourCC kVelocityCode = MakeCode("SQVL");
inline constexpr FourCC kValue2Code = MakeCode("SQV2");
inline constexpr FourCC kOffVelocityCode = MakeCode("SQOV");
// The star is an ordinary character of the code, not a wildcard: SQL* equals neither SQLE nor
// SQLL.
inline constexpr FourCC kNoteLengthCode = MakeCode("SQL*");
inline constexpr FourCC kLegatoLengthCode = MakeCode("SQLL");
inline constexpr FourCC kQuantizeLengthCode = MakeCode("SQQL");
inline constexpr FourCC kNoteOffAtCode = MakeCode("SQNF");
inline constexpr FourCC kDeleteDoublesCode = MakeCode("SQDD");
inline constexpr FourCC kRepeatEchoFillCode = MakeCode("SQRP");
inline constexpr FourCC kThinnerCode = MakeCode("SQTH");
inline constexpr FourCC kGlobalLogicalCode = MakeCode("SQGL");
// Differs from the next code, SQMI, in the last character alone, and the exclamation mark is part
// of the value.
inline constexpr FourCC kMakeCycleCode = MakeCode("SQM!");
inline constexpr FourCC kMakeCycleIntoCode = MakeCode("SQMI");
inline constexpr FourCC kSubstituteCode = MakeCode("SQSB");
inline constexpr FourCC kExtractorCode = MakeCode("SQEX");
inline constexpr FourCC kMatchToCurrentGridCode = MakeCode("SQMG");
// Close to SYSX, the type tag of sysex objects in ObjectHeader.h. Both constants are of type
// FourCC, so the compiler does not notice when one is passed for the other.
inline constexpr FourCC kCheckSysexEventsCode = MakeCode("SQSX");
inline constexpr FourCC kCollectUnusedSequencesCode = MakeCode("SQCU");

// Composition
inline constexpr FourCC kNewCompositionCode = MakeCode("ARNW");
// ARNM is the function, while ARNG is the type tag of a composition object; only the last letter
// tells them apart.
inline constexpr FourCC kCompositionNameCode = MakeCode("ARNM");
inline constexpr FourCC kCopyCompositionCode = MakeCode("ARCP");
inline constexpr FourCC kSelectPoolCode = MakeCode("ARPL");
inline constexpr FourCC kArrangeEditorCode = MakeCode("ARED");
inline constexpr FourCC kInsertCycleCode = MakeCode("ARIC");
inline constexpr FourCC kDeleteCycleCode = MakeCode("ARDC");
inline constexpr FourCC kSplitAtCode = MakeCode("ARSA");
inline constexpr FourCC kCycleSelectedsCode = MakeCode("ARCC");
inline constexpr FourCC kSoloSelectedsCode = MakeCode("ARSL");
inline constexpr FourCC kUnsoloSelectedsCode = MakeCode("ARUS");
// ARMO and ARMT share their first three characters with the mute group codes below, so a test for
// ARM alone would catch these two as well.
inline constexpr FourCC kAllMutesOffCode = MakeCode("ARMO");
inline constexpr FourCC kMuteSelectedsCode = MakeCode("ARMT");
inline constexpr FourCC kUnmuteSelectedsCode = MakeCode("ARUM");
inline constexpr FourCC kInverseMuteSelectedsCode = MakeCode("ARIM");
inline constexpr FourCC kMergeSelectedsCode = MakeCode("ARXD");
inline constexpr FourCC kSelectRelatedsCode = MakeCode("ARSR");
inline constexpr FourCC kPlaySelectedsForEverCode = MakeCode("ARFE");
inline constexpr FourCC kEditHeaderCode = MakeCode("AREH");
inline constexpr FourCC kMuteGroup1Code = MakeCode("ARM1");
inline constexpr FourCC kMuteGroup2Code = MakeCode("ARM2");
inline constexpr FourCC kMuteGroup3Code = MakeCode("ARM3");
inline constexpr FourCC kMuteGroup4Code = MakeCode("ARM4");
inline constexpr FourCC kMuteGroup5Code = MakeCode("ARM5");
inline constexpr FourCC kMuteGroup6Code = MakeCode("ARM6");
inline constexpr FourCC kMuteGroup7Code = MakeCode("ARM7");
inline constexpr FourCC kMuteGroup8Code = MakeCode("ARM8");
inline constexpr FourCC kMuteGroup9Code = MakeCode("ARM9");
// A code has room for one character after ARM, so the groups count on in letters from here: 10 is
// A, 11 is B and 12 is C. Adding the group number to the character 0 works for groups 1 to 9 only.
inline constexpr FourCC kMuteGroup10Code = MakeCode("ARMA");
inline constexpr FourCC kMuteGroup11Code = MakeCode("ARMB");
inline constexpr FourCC kMuteGroup12Code = MakeCode("ARMC");

// PlayRoom
inline constexpr FourCC kPlayRoomCode = MakeCode("PLRM");

// System
inline constexpr FourCC kNewProjectCode = MakeCode("YSNP");
inline constexpr FourCC kOpenProjectCode = MakeCode("YSOP");
inline constexpr FourCC kRevertProjectCode = MakeCode("YSRP");
// Save, Save As, MIDI export, synchronization and sleep are YSSP, YSSA, YSSM, YSSS and YSSL. One
// wrong last letter still gives a valid code, but runs another function.
inline constexpr FourCC kSaveProjectCode = MakeCode("YSSP");
inline constexpr FourCC kSaveProjectAsCode = MakeCode("YSSA");
inline constexpr FourCC kImportCode = MakeCode("YSOM");
inline constexpr FourCC kExportAsMidiFileCode = MakeCode("YSSM");
inline constexpr FourCC kAudioHardwareCode = MakeCode("YSAH");
inline constexpr FourCC kMidiHardwareCode = MakeCode("YSMH");
inline constexpr FourCC kMidiPlayersCode = MakeCode("YSMP");
inline constexpr FourCC kMidiInChannelRoutingCode = MakeCode("YSCR");
inline constexpr FourCC kMetronomeCode = MakeCode("YSCS");
inline constexpr FourCC kSynchronizationCode = MakeCode("YSSS");
inline constexpr FourCC kPreferencesCode = MakeCode("YSPF");
inline constexpr FourCC kFastKeysCode = MakeCode("YSFK");
inline constexpr FourCC kSkinsCode = MakeCode("YSIF");
inline constexpr FourCC kSleepCode = MakeCode("YSSL");
inline constexpr FourCC kQuitCode = MakeCode("YSQT");
inline constexpr FourCC kInfoDeskCode = MakeCode("YSID");

// Tools
inline constexpr FourCC kAddASoundToolsCode = MakeCode("XTAS");
inline constexpr FourCC kRecordAudioCode = MakeCode("XTRW");
inline constexpr FourCC kMixdownCode = MakeCode("XTXF");
inline constexpr FourCC kKeyboardMapperCode = MakeCode("XTKM");
inline constexpr FourCC kTempoControllerCode = MakeCode("XTTF");
inline constexpr FourCC kPluginManagerCode = MakeCode("XTPM");
inline constexpr FourCC kInsertEffectsCode = MakeCode("XTIE");
inline constexpr FourCC kWaveManagerCode = MakeCode("XTWM");
inline constexpr FourCC kLessonsCode = MakeCode("XTLN");

// Help
inline constexpr FourCC kHelpCode = MakeCode("HELP");

// Control
inline constexpr FourCC kPlayCode = MakeCode("CTP!");
inline constexpr FourCC kStopCode = MakeCode("CTST");
inline constexpr FourCC kStopRewindCode = MakeCode("CTSR");
inline constexpr FourCC kTogglePlayStopCode = MakeCode("CTPS");
inline constexpr FourCC kTogglePlayStopRewindCode = MakeCode("CTPR");
inline constexpr FourCC kRecordCode = MakeCode("CTR!");
inline constexpr FourCC kRecordCycledCode = MakeCode("CTRC");
// CTRS, stepped recording, and CTSR, stop and rewind, are the same letters in another order.
inline constexpr FourCC kRecordSteppedCode = MakeCode("CTRS");
inline constexpr FourCC kRewindCode = MakeCode("CTRW");
inline constexpr FourCC kForwardCode = MakeCode("CTFW");
inline constexpr FourCC kPlayHalfTempoCode = MakeCode("CTHT");
inline constexpr FourCC kPlayDoubleTempoCode = MakeCode("CTDT");
inline constexpr FourCC kPositionAtCode = MakeCode("CT@X");
inline constexpr FourCC kPositionAtCompositionStartCode = MakeCode("CT@A");
inline constexpr FourCC kPositionAtLeftLocatorCode = MakeCode("CT@L");
inline constexpr FourCC kPositionAtRightLocatorCode = MakeCode("CT@R");
inline constexpr FourCC kPositionAtWindowStartCode = MakeCode("CT@S");
inline constexpr FourCC kPositionAtCurrentPartCode = MakeCode("CT@P");
inline constexpr FourCC kPositionAtLastSetCode = MakeCode("CT@=");
// The 0 means the last stop, not a cue; the cues begin at 1. Code that builds a cue's code from
// its number must keep to 1 to 3.
inline constexpr FourCC kPositionAtLastStopCode = MakeCode("CT@0");
inline constexpr FourCC kPositionAtCue1Code = MakeCode("CT@1");
inline constexpr FourCC kPositionAtCue2Code = MakeCode("CT@2");
inline constexpr FourCC kPositionAtCue3Code = MakeCode("CT@3");
inline constexpr FourCC kSetLeftLocatorCode = MakeCode("CTL=");
// One character away from CTR!, which starts recording.
inline constexpr FourCC kSetRightLocatorCode = MakeCode("CTR=");
// The cue number is the third character here but the fourth in the position codes: cue 1 is set by
// CT1= and reached by CT@1. No fixed offset turns one into the other.
inline constexpr FourCC kSetCue1Code = MakeCode("CT1=");
inline constexpr FourCC kSetCue2Code = MakeCode("CT2=");
inline constexpr FourCC kSetCue3Code = MakeCode("CT3=");
inline constexpr FourCC kToggleMetronomeCode = MakeCode("CTTM");
inline constexpr FourCC kToggleCycleCode = MakeCode("CTTC");
inline constexpr FourCC kSetTempoCode = MakeCode("CTUT");
inline constexpr FourCC kSetCurrentGridCode = MakeCode("CTUG");
inline constexpr FourCC kSetMidiInputPlayerCode = MakeCode("CTx1");
inline constexpr FourCC kAdaptMidiInputPlayerCode = MakeCode("CTx2");
inline constexpr FourCC kSearchFreeMidiPlayerCode = MakeCode("CTx3");
// Soft and hard panic differ in letter case alone, CTpc against CTPC. Codes must be compared and
// stored with their case kept, or the two become one function.
inline constexpr FourCC kSoftPanicCode = MakeCode("CTpc");
inline constexpr FourCC kHardPanicCode = MakeCode("CTPC");
inline constexpr FourCC kToggleSoundWindowCode = MakeCode("CT*O");
inline constexpr FourCC kToggleStructureWindowCode = MakeCode("CT*U");

// Edit
inline constexpr FourCC kUndoEditSessionCode = MakeCode("EDUF");
inline constexpr FourCC kUndoLastEditCode = MakeCode("EDUL");
inline constexpr FourCC kUndoInfoCode = MakeCode("EDUI");
inline constexpr FourCC kCutCode = MakeCode("EDCT");
// The same ending returns in other groups: EDCP copies, ARCP copies a composition and SQCP changes
// the player. The group characters are needed to tell them apart.
inline constexpr FourCC kCopyCode = MakeCode("EDCP");
inline constexpr FourCC kPasteCode = MakeCode("EDPS");
inline constexpr FourCC kSelectAllCode = MakeCode("EDSA");
inline constexpr FourCC kSelectInvertCode = MakeCode("EDSI");
inline constexpr FourCC kSelectNoneCode = MakeCode("EDSN");
inline constexpr FourCC kSelectLogicallyCode = MakeCode("EDSL");
inline constexpr FourCC kZoomOutCode = MakeCode("EDZO");
inline constexpr FourCC kZoomCycleCode = MakeCode("EDZC");
inline constexpr FourCC kZoomSelectedsCode = MakeCode("EDZS");
inline constexpr FourCC kFollowPositionCode = MakeCode("EDFP");
inline constexpr FourCC kJumpToPositionCode = MakeCode("EDJP");
inline constexpr FourCC kJumpToPlayerEditorCode = MakeCode("EDEP");
inline constexpr FourCC kSwitchToolHandCode = MakeCode("EDSH");

// The codes DoUserFunc runs that have no row.
inline constexpr FourCC kEmptySoundFrame = MakeCode("_DSD");      // the Sound Frame's empty content
inline constexpr FourCC kEmptyStructureFrame = MakeCode("_DST");  // the Structure Frame's empty content
// The YS at the front does not promise a row among the system functions; a lookup by row has to
// allow for finding none.
inline constexpr FourCC kMergeProjectCode = MakeCode("YSXP");
inline constexpr FourCC kMidiMonitorCode = MakeCode("XTMM");
inline constexpr FourCC kToolReservedCode = MakeCode("XTRI");     // no action
inline constexpr FourCC kToolSecondCode = MakeCode("XTSX");       // the tool module's second code, which does nothing

// A structure editor that does not exist: hosted, it behaves as the Key and
// Grafix Editors.
inline constexpr FourCC kVirtualEditorCode = MakeCode("SQVE");

// The window buttons of the main frames; each runs the function that hosts
// its window. The Play Room's and the Arrange Editor's carry their function's
// code.
inline constexpr FourCC kAddASoundButtonCode = MakeCode("ADAS");
// Most buttons have a code that differs from their function's, here PAED against SDAE, so a button
// code must be translated before it is used as a window code.
inline constexpr FourCC kPatchEditorButtonCode = MakeCode("PAED");
inline constexpr FourCC kProgramEditorButtonCode = MakeCode("PGED");
inline constexpr FourCC kWaveLaboButtonCode = MakeCode("WVLB");
inline constexpr FourCC kSynthRackButtonCode = MakeCode("SYNT");
inline constexpr FourCC kMixingDeskButtonCode = MakeCode("MXDK");
// This and the next button reuse the function's code instead of having their own. A dispatch that
// lists button and function codes together would meet these two values twice.
inline constexpr FourCC kPlayRoomButtonCode = kPlayRoomCode;
inline constexpr FourCC kArrangeEditorButtonCode = kArrangeEditorCode;
inline constexpr FourCC kKeyEditorButtonCode = MakeCode("KEDT");
inline constexpr FourCC kGrafixEditorButtonCode = MakeCode("GFXE");
inline constexpr FourCC kListEditorButtonCode = MakeCode("LEDT");

}  // namespace velto
