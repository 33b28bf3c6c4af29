// The user functions the shell runs itself, and those of the libraries below
// it that need nothing but a call.
#include <array>

#include "files/midi/MidiFiles.h"
#include "files/projects/ProjectFiles.h"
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

struct Binding {
  FourCC code;
  UserFuncAction action;
};

// The marks of the positioning commands, in mark order.
constexpr std::array<FourCC, 10> kPositionCodes = {
    MakeCode("CT@A"), MakeCode("CT@L"), MakeCode("CT@R"), MakeCode("CT@S"), MakeCode("CT@P"),
    MakeCode("CT@="), MakeCode("CT@0"), MakeCode("CT@1"), MakeCode("CT@2"), MakeCode("CT@3")};
constexpr std::array<FourCC, 3> kCueCodes = {MakeCode("CT1="), MakeCode("CT2="), MakeCode("CT3=")};

template <std::size_t N>
int IndexOf(const std::array<FourCC, N>& codes, FourCC code) {
  for (std::size_t i = 0; i < N; ++i) {
    if (codes[i] == code) return static_cast<int>(i);
  }
  return -1;
}

void ToggleMetronome(FourCC) {
  if (Project* project = CurrentProject()) project->metronomeOn = ~project->metronomeOn;
}

void ToggleCycle(FourCC) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr || EngineIsRecording()) return;
  composition->cycle = composition->cycle == 0 ? -1 : 0;
}

void RevertProject(FourCC) {
  if (LastProjectFile[0] != '\0') IgnoreOutcome(OpenProject(LastProjectFile), "it tells the user why itself");
}

const Binding kBindings[] = {
    {MakeCode("CTP!"), [](FourCC) { StartSequencer(); }},
    {MakeCode("CTST"), [](FourCC) { StopSequencer(true); }},
    {MakeCode("CTSR"), [](FourCC) { StopRewind(); }},
    {MakeCode("CTPS"), [](FourCC) { TogglePlayStop(); }},
    {MakeCode("CTPR"), [](FourCC) { TogglePlayStopRewind(); }},
    {MakeCode("CTR!"), [](FourCC) { ToggleRecord(); }},
    {MakeCode("CTRW"), [](FourCC) { WindWhileHeld('R'); }},
    {MakeCode("CTFW"), [](FourCC) { WindWhileHeld('F'); }},
    {MakeCode("CTHT"), [](FourCC) { PlayTempoWhileHeld(kTempoSlow); }},
    {MakeCode("CTDT"), [](FourCC) { PlayTempoWhileHeld(kTempoFast); }},
    {MakeCode("CT@X"), [](FourCC) { AskSongPosition(); }},
    {MakeCode("CTL="), [](FourCC) { SetLeftLocator(); }},
    {MakeCode("CTR="), [](FourCC) { SetRightLocator(); }},
    {MakeCode("CTTM"), ToggleMetronome},
    {MakeCode("CTTC"), ToggleCycle},
    {MakeCode("CTUT"), [](FourCC) { AskTempo(); }},
    {MakeCode("CTpc"), [](FourCC) { Panic(0); }},
    {MakeCode("CTPC"), [](FourCC) { Panic(1); }},
    {MakeCode("CTx3"), [](FourCC) { SearchFreeMidiPlayer(); }},
    {MakeCode("YSCR"), [](FourCC) { EditMidiInChannelRouting(); }},
    {MakeCode("EDUF"), [](FourCC) { FullUndo(CurrentProject()); }},
    {MakeCode("EDUL"), [](FourCC) { Undo(CurrentProject()); }},
    {MakeCode("EDUI"), [](FourCC) { ShowCurrentUndo(); }},
    {MakeCode("EDCT"), [](FourCC) { CutCommand(); }},
    {MakeCode("EDCP"), [](FourCC) { CopyCommand(); }},
    {MakeCode("EDPS"), [](FourCC) { PasteCommand(); }},
    {MakeCode("YSNP"), [](FourCC) { AskNewProject(); }},
    {MakeCode("CTx2"), [](FourCC) { MidiInputToFocus(); }},
    {MakeCode("YSOP"), [](FourCC) { IgnoreOutcome(OpenProject(nullptr), "it tells the user why itself"); }},
    {MakeCode("YSXP"), [](FourCC) { IgnoreOutcome(MergeProjectFile(nullptr), "it tells the user why itself"); }},
    {MakeCode("YSRP"), RevertProject},
    {MakeCode("YSSP"), [](FourCC) { IgnoreOutcome(SaveProjectWhereTheUserKeepsIt(), "it tells the user why itself"); }},
    {MakeCode("YSSA"), [](FourCC) { IgnoreOutcome(SaveProject(nullptr), "it tells the user why itself"); }},
    {MakeCode("YSOM"), [](FourCC) { IgnoreOutcome(ImportFile(), "it tells the user why itself"); }},
    {MakeCode("YSSM"), [](FourCC) { IgnoreOutcome(ExportMidiFile(), "it tells the user why itself"); }},
    {MakeCode("YSAH"), [](FourCC) { RunAudioOutputSetupDialog(0); }},
    {MakeCode("YSMH"), [](FourCC) { RunMidiHardwareSetupDialog(-1); }},
    {MakeCode("YSSL"), [](FourCC) { EnterSleepMode(); }},
    {MakeCode("YSQT"), [](FourCC) { QuitProgram(kQuitAsking); }},
    {MakeCode("YSID"), [](FourCC) { OpenInfoDesk(); }},
    {MakeCode("CTUG"), [](FourCC) { ChooseCurrentGrid(); }},
    {MakeCode("YSCS"), [](FourCC) { EditMetronome(); }},
    {MakeCode("YSSS"), [](FourCC) { EditSynchronisation(); }},
    {MakeCode("YSPF"), [](FourCC) { EditPreferences(); }},
    {MakeCode("YSMP"), [](FourCC) { EditMidiPlayers(); }},
    {MakeCode("XTTF"), [](FourCC) { OpenTempoController(); }},
    {MakeCode("CTx1"), [](FourCC) { ChooseMidiInputPlayer(); }},
    {MakeCode("YSFK"), [](FourCC) { OpenFastKeys(); }},
    {MakeCode("XTMM"), [](FourCC) { MidiMonitor(); }},
    {MakeCode("XTSX"), [](FourCC) {}},  // the tool module's second code does nothing
};

}  // namespace

void UserFunctionsForSoundObjects(SoundObjectSeams& seams) {
  seams.shell.doUserFunc = [](FourCC code) { RunUserFunc(code); };
  seams.shell.makeCompositionCurrent = SetCurrentComposition;
}

void InstallShellUserFuncActions() {
  SetDeveloperMenu(ShowSystemFunx);
  InstallMainScreenActions();
  InstallTeacherActions();
  for (const Binding& binding : kBindings) SetUserFuncAction(binding.code, binding.action);
  for (FourCC code : kPositionCodes) {
    SetUserFuncAction(code, [](FourCC own) { PositionAt(IndexOf(kPositionCodes, own)); });
  }
  for (FourCC code : kCueCodes) {
    SetUserFuncAction(code, [](FourCC own) { SetCue(IndexOf(kCueCodes, own)); });
  }
}

}  // namespace velto
