// The rows of the nine user-function groups, in menu order.
#include <array>

#include "model/base/UserFuncCodes.h"
#include "shell/UserFunctionTable.h"

namespace velto {
namespace {

// The shortcut state starts at 0 and can be filled in later through FindUserFuncRow, which finds
// the row by its code, so a code must not be used for two rows.
constexpr UserFunc Row(const char* name, FourCC code) { return UserFunc{name, 0, code, 0}; }
// Code 0 keeps a separator out of the action slots, and RunUserFuncOrNotice returns at once when
// it is given one.
constexpr UserFunc Separator() { return UserFunc{"#", 0, 0, 0}; }

// The row arrays are not const because shortcut states are written into them at run time. The
// declared size counts separators and must equal the number of entries: one entry too many does
// not compile, while one too few leaves a trailing row with a null name and code 0 that would
// still be handed to the menu.
std::array<UserFunc, 8> soundRows = {
    Row("Add-A-Sound", kAddASoundSoundCode),     Separator(),
    Row("ProgramEditor", kProgramEditorCode),   Row("PatchEditor", kPatchEditorCode),
    Row("WaveLabo", kWaveLaboCode),        Row("Synth Rack", kSynthRackCode),
    Row("AudioMixingDesk", kAudioMixingDeskCode), Row("MidiMixingDesk", kMidiMixingDeskCode)};

// These codes need the prefix SQ, both to be found in this group and to make DoUserFunc choose
// FunctionComposition before the action runs. The 45 entries are 38 commands and 7 separators.
// "Length" and "Length ..." are two different commands with their own codes, so a row is
// identified by its code and not by its text.
std::array<UserFunc, 45> sequenceRows = {
    Row("Name", kSequenceNameCode),
    Row("Length", kSequenceLengthCode),
    Row("Duplicate", kDuplicateSequenceCode),
    Separator(),
    Row("KeyEditor", kKeyEditorCode),
    Row("GrafixEditor", kGrafixEditorCode),
    Row("ListEditor", kListEditorCode),
    Separator(),
    Row("Quantize Notes", kQuantizeNotesCode),
    Row("Quantize ...", kQuantizeCode),
    Row("Undo Quantize", kUndoQuantizeCode),
    Row("Fix Quantize", kFixQuantizeCode),
    Row("Position ...", kPositionEventsCode),
    Row("Rotate", kRotateCode),
    Row("Insert Time", kInsertTimeCode),
    Row("Delete Time", kDeleteTimeCode),
    Separator(),
    Row("Change Type", kChangeTypeCode),
    Row("Change Player", kChangePlayerCode),
    Separator(),
    Row("Transpose", kTransposeCode),
    Row("Value 1", kValue1Code),
    Row("Key Shaker", kKeyShakerCode),
    Row("Key Replacer", kKeyReplacerCode),
    Separator(),
    Row("Velocity", kVelocityCode),
    Row("Value 2", kValue2Code),
    Row("Off-Velocity", kOffVelocityCode),
    Separator(),
    Row("Length ...", kNoteLengthCode),
    Row("Legato Length", kLegatoLengthCode),
    Row("Quantize Length", kQuantizeLengthCode),
    Row("Note-Off At ...", kNoteOffAtCode),
    Separator(),
    Row("Delete Doubles", kDeleteDoublesCode),
    Row("Repeat/Echo/Fill", kRepeatEchoFillCode),
    Row("Thinner", kThinnerCode),
    Row("Global Logical", kGlobalLogicalCode),
    Row("Make Cycle !", kMakeCycleCode),
    Row("Make Cycle Into ...", kMakeCycleIntoCode),
    Row("Substitute", kSubstituteCode),
    Row("Extractor", kExtractorCode),
    Row("Match to Current Grid", kMatchToCurrentGridCode),
    Row("Check Sysex Events", kCheckSysexEventsCode),
    Row("Collect Unused Sequences", kCollectUnusedSequencesCode)};

// "Name" also stands in the Sequence group, and only the path form, such as "Composition->Name",
// tells the two apart. The twelve mute groups have a code each, and since an action receives its
// code, one routine can serve them all. Mute group n sits at index 22 + n, from 23 for the first
// to 34 for the last.
std::array<UserFunc, 35> compositionRows = {
    Row("New", kNewCompositionCode),
    Row("Name", kCompositionNameCode),
    Row("Copy ...", kCopyCompositionCode),
    Row("Select Pool", kSelectPoolCode),
    Separator(),
    Row("Edit", kArrangeEditorCode),
    Separator(),
    Row("Insert Cycle", kInsertCycleCode),
    Row("Delete Cycle", kDeleteCycleCode),
    Row("Split At ...", kSplitAtCode),
    Separator(),
    Row("Cycle Selecteds", kCycleSelectedsCode),
    Row("Solo Selecteds", kSoloSelectedsCode),
    Row("Unsolo Selecteds", kUnsoloSelectedsCode),
    Row("All Mutes Off", kAllMutesOffCode),
    Row("Mute Selecteds", kMuteSelectedsCode),
    Row("Unmute Selecteds", kUnmuteSelectedsCode),
    Row("Inverse-Mute Selecteds", kInverseMuteSelectedsCode),
    Row("Merge Selecteds", kMergeSelectedsCode),
    Row("Select Relateds", kSelectRelatedsCode),
    Row("Play Selecteds ForEver", kPlaySelectedsForEverCode),
    Row("Edit Header", kEditHeaderCode),
    Separator(),
    Row("Recall/Store Mute Group 1", kMuteGroup1Code),
    Row("Recall/Store Mute Group 2", kMuteGroup2Code),
    Row("Recall/Store Mute Group 3", kMuteGroup3Code),
    Row("Recall/Store Mute Group 4", kMuteGroup4Code),
    Row("Recall/Store Mute Group 5", kMuteGroup5Code),
    Row("Recall/Store Mute Group 6", kMuteGroup6Code),
    Row("Recall/Store Mute Group 7", kMuteGroup7Code),
    Row("Recall/Store Mute Group 8", kMuteGroup8Code),
    Row("Recall/Store Mute Group 9", kMuteGroup9Code),
    Row("Recall/Store Mute Group 10", kMuteGroup10Code),
    Row("Recall/Store Mute Group 11", kMuteGroup11Code),
    Row("Recall/Store Mute Group 12", kMuteGroup12Code)};

// A single row still takes a whole place in the group table; without it System would move from
// index 4 to 3 and no longer match its prefix or its UserFuncGroupIndex value.
std::array<UserFunc, 1> playRoomRows = {Row("PlayRoom", kPlayRoomCode)};

// Separators take up indexes as well: "Revert Project" is 2, the separator 3 and "Save Project" 4.
// The menu is filled and read back with the same index, so rows can be moved here without a change
// there.
std::array<UserFunc, 25> systemRows = {
    Row("New Project", kNewProjectCode),
    Row("Open Project", kOpenProjectCode),
    Row("Revert Project", kRevertProjectCode),
    Separator(),
    Row("Save Project", kSaveProjectCode),
    Row("Save Project as ...", kSaveProjectAsCode),
    Separator(),
    Row("Import", kImportCode),
    Row("Export as MIDI File", kExportAsMidiFileCode),
    Separator(),
    Row("Audio Hardware", kAudioHardwareCode),
    Row("MIDI Hardware", kMidiHardwareCode),
    Row("MIDI Players", kMidiPlayersCode),
    Row("MIDI In Channel Routing", kMidiInChannelRoutingCode),
    Separator(),
    Row("Metronome", kMetronomeCode),
    Row("Synchronization", kSynchronizationCode),
    Row("Preferences", kPreferencesCode),
    Row("FastKeys", kFastKeysCode),
    Row("Skins", kSkinsCode),
    Separator(),
    Row("Sleep", kSleepCode),
    Row("Quit", kQuitCode),
    Separator(),
    Row("Info Desk", kInfoDeskCode)};

// "Add-A-Sound" is offered in the Sound group too, but under another constant. A look-up derives
// the group from the code's upper half, so one code shared by both rows could be found in only one
// of the groups.
std::array<UserFunc, 12> toolRows = {
    Row("Add-A-Sound", kAddASoundToolsCode),      Row("Record Audio", kRecordAudioCode),
    Row("Mixdown To File", kMixdownCode),  Separator(),
    Row("Keyboard Mapper", kKeyboardMapperCode),  Row("Tempo Controller", kTempoControllerCode),
    Separator(),
    Row("Plugin Manager", kPluginManagerCode),   Row("Insert Effects ...", kInsertEffectsCode),
    Row("Wave Manager", kWaveManagerCode),     Separator(),
    Row("Lessons", kLessonsCode)};

// Group and row have the same name here, so the path of this command reads "Help->Help".
std::array<UserFunc, 1> helpRows = {Row("Help", kHelpCode)};

// The cues come in pairs, a row to go to each and a row to set it, so a fourth cue takes two new
// rows, two codes and an array size of 42 instead of 40.
std::array<UserFunc, 40> controlRows = {
    Row("Play", kPlayCode),
    Row("Stop", kStopCode),
    Row("Stop/Rewind", kStopRewindCode),
    Row("Toggle Play/Stop", kTogglePlayStopCode),
    Row("Toggle Play/Stop/Rewind", kTogglePlayStopRewindCode),
    Row("Record", kRecordCode),
    Row("Record Cycled", kRecordCycledCode),
    Row("Record Stepped", kRecordSteppedCode),
    Row("Rewind", kRewindCode),
    Row("Forward", kForwardCode),
    Row("Play Half Tempo", kPlayHalfTempoCode),
    Row("Play Double Tempo", kPlayDoubleTempoCode),
    Row("Position @ ...", kPositionAtCode),
    Row("Position @ Composition Start", kPositionAtCompositionStartCode),
    Row("Position @ Left Locator", kPositionAtLeftLocatorCode),
    Row("Position @ Right Locator", kPositionAtRightLocatorCode),
    Row("Position @ Window Start", kPositionAtWindowStartCode),
    Row("Position @ Current Part", kPositionAtCurrentPartCode),
    Row("Position @ Last Set", kPositionAtLastSetCode),
    Row("Position @ Last Stop", kPositionAtLastStopCode),
    Row("Position @ Cue 1", kPositionAtCue1Code),
    Row("Position @ Cue 2", kPositionAtCue2Code),
    Row("Position @ Cue 3", kPositionAtCue3Code),
    Row("Set Left Locator", kSetLeftLocatorCode),
    Row("Set Right Locator", kSetRightLocatorCode),
    Row("Set Cue 1", kSetCue1Code),
    Row("Set Cue 2", kSetCue2Code),
    Row("Set Cue 3", kSetCue3Code),
    Row("Toggle Metronome", kToggleMetronomeCode),
    Row("Toggle Cycle", kToggleCycleCode),
    Row("Set Tempo", kSetTempoCode),
    Row("Set Current Grid", kSetCurrentGridCode),
    Row("Set MIDI Input Player", kSetMidiInputPlayerCode),
    Row("Adapt MIDI Input Player", kAdaptMidiInputPlayerCode),
    Row("Search Free MIDI Player", kSearchFreeMidiPlayerCode),
    Row("Soft Panic !", kSoftPanicCode),
    Row("Hard Panic !", kHardPanicCode),
    Separator(),
    Row("Toggle Sound Window", kToggleSoundWindowCode),
    Row("Toggle Structure Window", kToggleStructureWindowCode)};

// These are the rows of the last group, index 8, whose codes must start with ED; the 21 entries
// are 17 commands and 4 separators.
std::array<UserFunc, 21> editRows = {
    Row("Undo Edit Session", kUndoEditSessionCode),
    Row("Undo Last Edit", kUndoLastEditCode),
    Row("Undo Info", kUndoInfoCode),
    Separator(),
    Row("Cut", kCutCode),
    Row("Copy", kCopyCode),
    Row("Paste", kPasteCode),
    Separator(),
    Row("Select All", kSelectAllCode),
    Row("Select Invert", kSelectInvertCode),
    Row("Select None", kSelectNoneCode),
    Row("Select Logically", kSelectLogicallyCode),
    Separator(),
    Row("Zoom Out", kZoomOutCode),
    Row("Zoom Cycle", kZoomCycleCode),
    Row("Zoom Selecteds", kZoomSelectedsCode),
    Separator(),
    Row("Follow Position", kFollowPositionCode),
    Row("Jump to Position", kJumpToPositionCode),
    Row("Jump to Player Editor", kJumpToPlayerEditorCode),
    Row("Switch Tool Hand", kSwitchToolHandCode)};

// The order is a contract with the prefix list in UserFunctions.cpp, UserFuncGroupIndex and
// kSequenceGroup: the prefix "YS" is fifth there, so it leads to index 4, System. The spans point
// at the arrays above and do not copy them, so a shortcut state written through a group changes
// the one and only row.
const std::array<UserFuncGroup, kUserFuncGroupCount> kGroups = {{
    {"Sound", soundRows},
    {"Sequence", sequenceRows},
    {"Composition", compositionRows},
    {"PlayRoom", playRoomRows},
    {"System", systemRows},
    {"Tools", toolRows},
    {"Help", helpRows},
    {"Control", controlRows},
    {"Edit", editRows},
}};

}  // namespace

// These codes get action slots like the rows do, but name look-ups return null for them and the
// log shows the bare code. The extern declaration in the included header gives this const array
// external linkage, without which the dispatcher could not link to it.
const std::array<FourCC, kHiddenUserFuncCount> kHiddenUserFuncs = {
    kEmptySoundFrame, kEmptyStructureFrame, kMergeProjectCode,
    kMidiMonitorCode, kToolReservedCode, kToolSecondCode};

// The const covers a group's name and span but not the rows behind the span, which is how
// ClearFastKeyStates can write to them.
std::span<const UserFuncGroup> UserFuncGroups() { return kGroups; }

}  // namespace velto
