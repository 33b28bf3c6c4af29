// The user functions the shell runs itself, and those of the libraries below
// it that need nothing but a call.
#include <array>

#include "files/midi/MidiFiles.h"
#include "files/projects/ProjectFiles.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Undo.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Recording.h"
#include "shell/run/MainScreen.h"
#include "shell/commands/FastKeysWindow.h"
#include "shell/midi/FreeMidiPlayer.h"
#include "shell/panel/GridCommands.h"
#include "shell/developer/InfoDesk.h"
#include "shell/setup/MetronomeSync.h"
#include "shell/midi/MidiInRouting.h"
#include "shell/developer/MidiMonitor.h"
#include "shell/midi/MidiPlayersWindow.h"
#include "shell/midi/Panic.h"
#include "shell/setup/Preferences.h"
#include "shell/commands/ShellCommands.h"
#include "shell/run/SleepMode.h"
#include "shell/developer/SystemFunx.h"
#include "shell/lessons/Teacher.h"
#include "shell/panel/TempoController.h"
#include "shell/panel/TransportCommands.h"
#include "shell/UserFunctionTable.h"

namespace velto {
namespace {

// Pairs a user function's code with the action that runs it. The action is handed the code it is
// run for; the entries of kBindings ignore it, while the positioning and cue actions installed
// below depend on it.
struct Binding {
  FourCC code;
  UserFuncAction action;
};

// The marks of the positioning commands, in mark order.
constexpr std::array<FourCC, 10> kPositionCodes = {
    kPositionAtCompositionStartCode, kPositionAtLeftLocatorCode, kPositionAtRightLocatorCode,
    kPositionAtWindowStartCode, kPositionAtCurrentPartCode,
    kPositionAtLastSetCode, kPositionAtLastStopCode, kPositionAtCue1Code, kPositionAtCue2Code, kPositionAtCue3Code};
// A code's index here is the number handed to SetCue, so the order is part of the meaning:
// kSetCue2Code stands at 1 and sets cue 1, counted from zero.
constexpr std::array<FourCC, 3> kCueCodes = {kSetCue1Code, kSetCue2Code, kSetCue3Code};

// Turns a code into its place in one of the ordered arrays above, by a plain search from the
// front. A code that is not in the array gives -1, so callers should pass only codes installed
// from that same array.
template <std::size_t N>
int IndexOf(const std::array<FourCC, N>& codes, FourCC code) {
  for (std::size_t i = 0; i < N; ++i) {
    if (codes[i] == code) return static_cast<int>(i);
  }
  return -1;
}

// Without a current project nothing happens.
void ToggleMetronome(FourCC) {
  // All bits are flipped, so in a signed integer 0 becomes -1 and -1 becomes 0. "On" has to be
  // stored as -1 for this to work: a 1 would turn into -2, which still counts as on.
  if (Project* project = CurrentProject()) project->metronomeOn = ~project->metronomeOn;
}

// Does nothing without a current composition, and nothing while the engine records, so the cycle
// cannot change under a take.
void ToggleCycle(FourCC) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr || EngineIsRecording()) return;
  // Unlike the metronome's flip, this takes any non-zero value as on: both -1 and 1 go to 0, and 0
  // goes to -1.
  composition->cycle = composition->cycle == 0 ? -1 : 0;
}

// Opens the last project file again by its name. With an empty name there is nothing to go back to
// and the command does nothing; it does not fall back to the nullptr call that kOpenProjectCode
// makes.
void RevertProject(FourCC) {
  if (LastProjectFile[0] != '\0') IgnoreOutcome(OpenProject(LastProjectFile), "it tells the user why itself");
}

// One row for each command that can run without knowing its own code; a new command of that kind
// needs only a row here, as InstallShellUserFuncActions walks the whole table. Commands that share
// one action and differ by their code belong in kPositionCodes or kCueCodes instead. Outcomes are
// dropped on purpose, with the reason given in the row.
const Binding kBindings[] = {
    {kPlayCode, [](FourCC) { StartSequencer(); }},
    {kStopCode, [](FourCC) { StopSequencer(true); }},
    {kStopRewindCode, [](FourCC) { StopRewind(); }},
    {kTogglePlayStopCode, [](FourCC) { TogglePlayStop(); }},
    {kTogglePlayStopRewindCode, [](FourCC) { TogglePlayStopRewind(); }},
    {kRecordCode, [](FourCC) { ToggleRecord(); }},
    {kRewindCode, [](FourCC) { WindWhileHeld(WindDirection::kRewind); }},
    {kForwardCode, [](FourCC) { WindWhileHeld(WindDirection::kForward); }},
    {kPlayHalfTempoCode, [](FourCC) { PlayTempoWhileHeld(kTempoSlow); }},
    {kPlayDoubleTempoCode, [](FourCC) { PlayTempoWhileHeld(kTempoFast); }},
    {kPositionAtCode, [](FourCC) { AskSongPosition(); }},
    {kSetLeftLocatorCode, [](FourCC) { SetLeftLocator(); }},
    {kSetRightLocatorCode, [](FourCC) { SetRightLocator(); }},
    {kToggleMetronomeCode, ToggleMetronome},
    {kToggleCycleCode, ToggleCycle},
    {kSetTempoCode, [](FourCC) { AskTempo(); }},
    {kSoftPanicCode, [](FourCC) { Panic(0); }},
    {kHardPanicCode, [](FourCC) { Panic(1); }},
    {kSearchFreeMidiPlayerCode, [](FourCC) { SearchFreeMidiPlayer(); }},
    {kMidiInChannelRoutingCode, [](FourCC) { EditMidiInChannelRouting(); }},
    {kUndoEditSessionCode, [](FourCC) { FullUndo(CurrentProject()); }},
    {kUndoLastEditCode, [](FourCC) { Undo(CurrentProject()); }},
    {kUndoInfoCode, [](FourCC) { ShowCurrentUndo(); }},
    {kCutCode, [](FourCC) { CutCommand(); }},
    {kCopyCode, [](FourCC) { CopyCommand(); }},
    {kPasteCode, [](FourCC) { PasteCommand(); }},
    {kNewProjectCode, [](FourCC) { AskNewProject(); }},
    {kAdaptMidiInputPlayerCode, [](FourCC) { MidiInputToFocus(); }},
    {kOpenProjectCode, [](FourCC) { IgnoreOutcome(OpenProject(nullptr), "it tells the user why itself"); }},
    {kMergeProjectCode, [](FourCC) { IgnoreOutcome(MergeProjectFile(nullptr), "it tells the user why itself"); }},
    {kRevertProjectCode, RevertProject},
    {kSaveProjectCode, [](FourCC) { IgnoreOutcome(SaveProjectWhereTheUserKeepsIt(), "it tells the user why itself"); }},
    {kSaveProjectAsCode, [](FourCC) { IgnoreOutcome(SaveProject(nullptr), "it tells the user why itself"); }},
    {kImportCode, [](FourCC) { IgnoreOutcome(ImportFile(), "it tells the user why itself"); }},
    {kExportAsMidiFileCode, [](FourCC) { IgnoreOutcome(ExportMidiFile(), "it tells the user why itself"); }},
    {kAudioHardwareCode, [](FourCC) { RunAudioOutputSetupDialog(0); }},
    {kMidiHardwareCode, [](FourCC) { RunMidiHardwareSetupDialog(-1); }},
    {kSleepCode, [](FourCC) { EnterSleepMode(); }},
    {kQuitCode, [](FourCC) { QuitProgram(kQuitAsking); }},
    {kInfoDeskCode, [](FourCC) { OpenInfoDesk(); }},
    {kSetCurrentGridCode, [](FourCC) { ChooseCurrentGrid(); }},
    {kMetronomeCode, [](FourCC) { EditMetronome(); }},
    {kSynchronizationCode, [](FourCC) { EditSynchronisation(); }},
    {kPreferencesCode, [](FourCC) { EditPreferences(); }},
    {kMidiPlayersCode, [](FourCC) { EditMidiPlayers(); }},
    {kTempoControllerCode, [](FourCC) { OpenTempoController(); }},
    {kSetMidiInputPlayerCode, [](FourCC) { ChooseMidiInputPlayer(); }},
    {kFastKeysCode, [](FourCC) { OpenFastKeys(); }},
    {kMidiMonitorCode, [](FourCC) { MidiMonitor(); }},
    {kToolSecondCode, [](FourCC) {}},  // the tool module's second code does nothing
};

}  // namespace

// Fills in two calls through which the sound objects reach the shell's functions without including
// its headers. Only these two members are written; whatever else the caller has set in the seams
// stays. The lambda fits RunUserFunc to the seam and drops any result it gives.
void UserFunctionsForSoundObjects(SoundObjectSeams& seams) {
  seams.shell.doUserFunc = [](FourCC code) { RunUserFunc(code); };
  seams.shell.makeCompositionCurrent = SetCurrentComposition;
}

// Registers the shell's actions. SetDeveloperMenu is handed the function itself, so no menu opens
// here.
void InstallShellUserFuncActions() {
  SetDeveloperMenu(ShowSystemFunx);
  InstallMainScreenActions();
  InstallTeacherActions();
  for (const Binding& binding : kBindings) SetUserFuncAction(binding.code, binding.action);
  for (FourCC code : kPositionCodes) {
    // All ten codes share this one action, which captures nothing and finds its mark from the code
    // it is handed. For kPositionAtCue1Code, at index 7, it calls PositionAt(7).
    SetUserFuncAction(code, [](FourCC own) { PositionAt(IndexOf(kPositionCodes, own)); });
  }
  for (FourCC code : kCueCodes) {
    // Works like the positioning action, but searches kCueCodes: kSetCue3Code gives SetCue(2).
    SetUserFuncAction(code, [](FourCC own) { SetCue(IndexOf(kCueCodes, own)); });
  }
}

}  // namespace velto
