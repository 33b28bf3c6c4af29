#include "app/ProgramSeams.h"
#include "app/RecordTakeOffers.h"
#include "app/StandInReport.h"
#include "arrange/ArrangeCommands.h"
#include "arrange/base/ArrangeDialogs.h"
#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/playroom/PlayRoom.h"

#include <array>
#include <initializer_list>
#include <cstddef>
#include <span>

#include "editing/EditingModule.h"
#include "editors/key/KeyEditor.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/keymapper/KeyboardMapper.h"
#include "editors/mididesk/MidiMixingDesk.h"
#include "editors/list/ListEditor.h"
#include "editing/session/EditSession.h"
#include "editing/functions/FunctionCommands.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/session/ZoomScroll.h"
#include "files/FilesSeams.h"
#include "controls/choosers/Chooser.h"
#include "controls/developer/DeveloperToolDialogs.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/widgets/Button.h"
#include "controls/ControlSeams.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "controls/text/TextEditor.h"
#include "controls/dialogs/MessageQuestion.h"
#include "controls/tracking/MouseOver.h"
#include "controls/widgets/ProgramWidgets.h"
#include "controls/tracking/MouseTracking.h"
#include "controls/dialogs/SettingsEditor.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"
#include "gui/objects/Iactor.h"
#include "gui/objects/IactorSeams.h"
#include "gui/events/InputEvent.h"
#include "gui/developer/DeveloperToolSeams.h"
#include "gui/developer/FontCreator.h"
#include "gui/FrameServiceSeams.h"
#include "gui/objects/ObjectNotices.h"
#include "gui/skin/SkinResources.h"
#include "gui/window/MainWindow.h"
#include "gui/canvas/ColourSettings.h"
#include "gui/regions/Region.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/Question.h"
#include "kernel/settings/Settings.h"
#include "kernel/memory/RawMemory.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/StartUp.h"
#include "model/BasxModule.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/MidiPlayer.h"
#include "model/base/ModelSettings.h"
#include "platform/window/DisplayLoss.h"
#include "plugins/editor/InsertSlotMenu.h"
#include "editing/session/SoundFocus.h"
#include "plugins/editor/PlugInChoosers.h"
#include "plugins/PlugInOffers.h"
#include "plugins/PifxModule.h"
#include "plugins/manager/PluginManager.h"
#include "plugins/synthrack/SynthRack.h"
#include "sound/mixer/DeskPlugIns.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/mixdown/MixDown.h"
#include "sound/patch/PatchEditor.h"
#include "sound/record/RecordAudio.h"
#include "sound/patch/PatchFromFile.h"
#include "sound/program/ProgramEditor.h"
#include "sound/addasound/AddASound.h"
#include "sound/wavemanager/WaveManager.h"
#include "plugins/vst/VstHost.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/XProgramList.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/midi/MidiHardwareSetup.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/RealTimeModule.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/core/RecordingNotices.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"
#include "shell/run/AfterStart.h"
#include "shell/run/LostDisplay.h"
#include "shell/run/MainModule.h"
#include "shell/setup/AudioSetupDialogs.h"
#include "shell/panel/ControlPanel.h"
#include "shell/fields/ControllerNames.h"
#include "shell/frames/MainFrames.h"
#include "shell/run/MainScreen.h"
#include "shell/MainWindowParts.h"
#include "shell/developer/MidiMonitor.h"
#include "shell/midi/MidiPlayerDialog.h"
#include "shell/midi/MidiPlayersWindow.h"
#include "shell/setup/MidiSetupDialog.h"
#include "shell/fields/MusicalFields.h"
#include "shell/PlugInParameterSeams.h"
#include "shell/Modules.h"
#include "shell/fields/PositionText.h"
#include "shell/RunProgram.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"
#include "editing/session/EditingSettings.h"
#include "editors/EditorsSettings.h"
#include "plugins/base/PlugInWindowSettings.h"
#include "sound/SoundSettings.h"
#include "wavelabo/WaveLaboSettings.h"
#include "shell/lessons/Teacher.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/UnderConstruction.h"
#include "shell/UserFunctions.h"

#include "wavelabo/commands/LocatorBuilds.h"
#include "wavelabo/commands/WaveLaboCommands.h"

namespace velto {
namespace {

// The region pool takes its nodes from the start-up arena.
void InitRegionPoolFromArena() {
  // Takes the size the settings ask for, or all that the arena has left when that is less: with
  // 1,000 bytes wanted and 600 remaining, it reserves 600. The pool is given the wanted node count
  // as well as the real span, so the two can disagree.
  const std::size_t wanted = static_cast<std::size_t>(RegionSpace) * sizeof(RegionNode);
  RawMemory& raw = TheRawMemory();
  const std::size_t bytes = wanted < raw.Remaining() ? wanted : raw.Remaining();
  // With nothing left in the arena no reservation is tried, and the pool gets an empty span
  // instead of a null pointer with a length.
  void* memory = bytes > 0 ? raw.Reserve(bytes) : nullptr;
  InitRegionPool(RegionSpace, std::span<std::byte>(static_cast<std::byte*>(memory),
                                                   memory != nullptr ? bytes : 0));
}

// Reads the client size and the depth from ScreenMetrics, so these must be filled in before the
// start-up calls it. The buffers serve only as flags here: a colour table means that palette
// tables are needed, and shadow bits tell the canvases' set-up that there is a shadow buffer.
bool SetUpScreen(const ScreenBuffers& buffers) {
  if (buffers.colourTable != nullptr) BuildPaletteTables();
  InitStandardColours();
  return SetUpScreenCanvases(ScreenMetrics.clientHeight, ScreenMetrics.clientWidth,
                             ScreenMetrics.bitsPerPixel, buffers.shadowBits != nullptr);
}

// Sits in the start-up table's single slot for freeing the region pool, and so frees the canvases
// too. They go first, while the pool still exists for anything they may give back to it.
void FreeScreenAndRegions() {
  FreeScreenCanvases();
  FreeRegionPool();
}

// The start-up slot wants a plain yes or no, so the outcome of the modules' start is reduced to
// success or failure here.
bool InitModules() { return Succeeded(InitAllModules()); }

// The program-wide widgets go with the help texts, before the region pool.
void FreeHelpAndWidgets() {
  FreeHelp();
  DestroyProgramWidgets();
}

Outcome RegisterProjectObjectTypes() { return OutcomeOf(RegisterObjectTypes()); }

// The log tells which seams are still stand-ins before the shell's own
// start (first-run steps, engine, first project, main loop) runs.
Outcome LogStandInsThenStart() {
  LogSeamsOnStandIns();
  return AfterStart();
}

void OfferPlugInHostToStart(ShellStartSeams& seams) {
  seams.markCrashedPlugIn = MarkCrashedPlugIn;
  seams.markStuckPlugIn = MarkStuckPlugIn;
}

// The count is part of the type. A new registrar without a higher count does not compile, but a
// count higher than the list leaves null pointers at its end, which the compiler accepts. The same
// holds for the interface list below.
const std::array<SettingsRegistrar, 9> kProgramRegistrars = {
    RegisterRealTimeSettings,    RegisterSamplerSettings,     RegisterAudioEngineSettings,
    RegisterModelSettings,       RegisterAudioOutputSettings, RegisterGeneralSettings,
    RegisterEditingSettings,     RegisterArrangeSettings,     RegisterPlugInSettings};
// Each window library registers its own layouts and colours.
const std::array<SettingsRegistrar, 8> kInterfaceRegistrars = {
    RegisterColourSettings,           RegisterInterfaceSettings,        RegisterEditingInterfaceSettings,
    RegisterArrangeInterfaceSettings, RegisterEditorsInterfaceSettings, RegisterSoundInterfaceSettings,
    RegisterPlugInInterfaceSettings,  RegisterWaveLaboInterfaceSettings};

// Each family starts from its stand-ins, takes what the libraries above it
// offer, and is installed whole.
// What is still a stand-in afterwards is noted for the start-up log.
template <class Seams>
void Wire(const char* family, Seams& (*the)(), void (*reset)(), void (*install)(const Seams&),
          std::initializer_list<void (*)(Seams&)> offers) {
  reset();
  const Seams standIns = the();
  Seams seams = standIns;
  for (void (*offer)(Seams&) : offers) offer(seams);
  install(seams);
  NoteStandIns(family, CountStandIns(seams, standIns), SlotCount<Seams>());
}

void OfferKeyInjection(QuestionSeams& seams) { seams.injectKey = InjectKey; }

// The files' help topics and one-field text dialog come from the controls.
void OfferDialogsToFiles(FilesSeams& seams) {
  seams.showHelp = ShowHelp;
  seams.editText = EditTextInDialog;
}

// The engine's error report (a modifier held quietens further reports),
// its waits for sysex to leave (Escape gives up) and its help anchors.
void OfferKeysAndDocsToEngine(EngineSeams& seams) {
  // The flags are fetched at each call, so the answer follows the keys as they are when the engine
  // asks. One modifier of the three is enough.
  seams.gui.modifierKeyHeld = [] {
    const ModifierBytes held = GetModifierFlags();
    return held.shift != 0 || held.control != 0 || held.alt != 0;
  };
  seams.gui.escapePressed = [] { return IsKeyDown(kKeyEscape); };
  seams.gui.showDocs = ShowDocs;
}

// A saved project's name reaches the control panel at once.
void OfferControlPanelToFiles(FilesSeams& seams) {
  seams.updateControlPanel = [] { UpdateControlPanel(true); };
}

// After a project opened: the mixing desk and its composition's editor,
// zoomed out; the position texts follow the composition's beats per bar.
void OfferOpenedProjectToFiles(FilesSeams& seams) {
  seams.showOpenedProject = [] {
    // The order matters: the desk is opened first and the arrange editor after it, and ZoomOut,
    // which is told no window, comes last so that it follows the editor's opening.
    RunUserFunc(kAudioMixingDeskCode);
    RunUserFunc(kArrangeEditorCode);
    ZoomOut();
  };
  seams.fetchBeatsPerBar = [] { FetchBeatsPerBar(); };
}

// A sound's preview plays while the user holds Tab or a mouse button.
void OfferPreviewHoldToSoundObjects(SoundObjectSeams& seams) { seams.shell.previewHeld = TabOrMouseButtonHeld; }

// The model's text window (a sequence's report, a project's notepad).
void OfferTextWindowToModel(ModelSeams& seams) {
  seams.gui.textWindow = [](const char* title, const char* text) { ShowTextInWindow(title, text); };
}

// The run loop's developer tools: their menu, reports, bitmap files and the
// interface settings' list.
void OfferDeveloperToolsToFrames(FrameServiceSeams& seams) {
  // The path is a reference to an array of exactly 256 characters, so a buffer of another size
  // does not compile. The chooser's number becomes a yes or no: zero means that no path was
  // chosen. The list limits the choice to the BMP file type.
  seams.askSavePath = [](const char* prompt, char (&path)[256]) {
    return ChooseFileToSave(nullptr, prompt, path, {MakeCode("BMP")}) != 0;
  };
  seams.chooseFromListAtMouse = ChooseFromTextsAtMouse;
  seams.showTextWindow = [](const char* title, const char* text) { ShowTextInWindow(title, text); };
  // The settings object is asked for when the tool is used, not while the seams are installed,
  // which happens before the start-up has been given its registrars.
  seams.chooseInterfaceSettings = [] { InterfaceSettings().Choose(); };
}

// Every file chooser plays a sound file through Add-A-Sound's preview.
void OfferFilePreviewToStart(ProgramStartSeams& seams) { seams.previewWaveFile = PreviewWaveFile; }

// Builds the table from a fresh StartUpSeams and only stores functions; none of the start-up steps
// runs here. Two slots do more than their names say: freeRegionPool also frees the screen's
// canvases, and freeHelp also destroys the program-wide widgets.
StartUpSeams ProgramStartUp() {
  StartUpSeams seams;
  seams.programSettings = kProgramRegistrars;
  seams.interfaceSettings = kInterfaceRegistrars;
  seams.initRegionPool = InitRegionPoolFromArena;
  seams.freeRegionPool = FreeScreenAndRegions;
  seams.forgetModuleAreas = ForgetRealTimeAreas;
  seams.updateScreen = UpdateScreen;
  seams.bitmapSize = BitmapSize;
  seams.setUpScreen = SetUpScreen;
  seams.initAllModules = InitModules;
  seams.clearInputState = ClearInputState;
  seams.runProgram = RunProgram;
  seams.loadHelp = LoadHelp;
  seams.freeHelp = FreeHelpAndWidgets;
  // These three get the table by reference and add their own slots. They run after the assignments
  // above, so a slot set in both places would end up with their value.
  SkinGraphicsForStartUp(seams);
  FileChooserForStartUp(seams);
  MainWindowForStartUp(seams);
  return seams;
}

// Ties each module's four-letter code to its pair of start and end functions. The code is the key,
// and the function names need not resemble it, as with EBSX and the edit session. The two
// functions of a pair belong together: an end function from another module would compile just as
// well.
void RegisterModules() {
  SetModuleHooks(MakeCode("ADIO"), InitAdioModule, ExitAdioModule);
  SetModuleHooks(MakeCode("AENG"), InitAengModule, ExitAengModule);
  SetModuleHooks(MakeCode("BASX"), BasxInit, BasxExit);
  SetModuleHooks(MakeCode("EBSX"), InitEditSessionModule, ExitEditSessionModule);
  SetModuleHooks(MakeCode("FUNC"), InitSequenceFunctionsModule, ExitSequenceFunctionsModule);
  SetModuleHooks(MakeCode("RLTM"), InitRealTimeModule, ExitRealTimeModule);
  SetModuleHooks(MakeCode("HARD"), InitHardModule, ExitHardModule);
  SetModuleHooks(MakeCode("MAIN"), InitMainModule, ExitMainModule);
  SetModuleHooks(MakeCode("MMIX"), InitMmixModule, ExitMmixModule);
  SetModuleHooks(MakeCode("OBJX"), ObjxInit, ObjxExit);
  SetModuleHooks(MakeCode("PIFX"), InitPifxModule, ExitPifxModule);
  SetModuleHooks(MakeCode("TOOL"), InitToolModule, ExitToolModule);
  SetObjectTypeRegistrar(RegisterProjectObjectTypes);
  SetAfterStart(LogStandInsThenStart);
}

}  // namespace

// Has to run before the start-up sequence, which finds its settings lists, screen set-up and
// module hooks in what is installed here. Wire resets each table before filling it, so a second
// call builds the tables anew instead of adding to the old ones.
void InstallProgramSeams() {
  RegisterModules();
  ResetStartUpSeams();
  InstallStartUpSeams(ProgramStartUp());
  // Must come before the first Wire call, as each of those adds a note. Without it a second
  // installation would leave the notes of the first beside its own.
  ClearStandInNotes();
  Wire("Question", TheQuestionSeams, ResetQuestionSeams, InstallQuestionSeams, {OfferKeyInjection});
  Wire("MessageBox", TheMessageBoxSeams, ResetMessageBoxSeams, InstallMessageBoxSeams, {MessageBoxesForKernel});
  Wire("LogDialog", TheLogDialogSeams, ResetLogDialogSeams, InstallLogDialogSeams, {LogDialogsForKernel});
  Wire("SettingsDialog", TheSettingsDialogSeams, ResetSettingsDialogSeams, InstallSettingsDialogSeams,
       {SettingsEditorForKernel});
  // The longest list of offers, twelve from several libraries. A new offer that should replace a
  // slot set by another one has to stand after it.
  Wire("Model", TheModelSeams, ResetModelSeams, InstallModelSeams, {RealTimeEngineForModel, IactorTreeForModel,
       NoticesForModel, ShellSettingsForModel, BeatsPerBarForModel, MainFramesForModel, EditSessionForModel,
       CompositionSwitchForModel, LoopComposerForModel, OfferTextWindowToModel, EditorForModel,
       WaveLaboForModel});
  Wire("SoundObject", TheSoundObjectSeams, ResetSoundObjectSeams, InstallSoundObjectSeams,
       {RealTimeEngineForSoundObjects, UserFunctionsForSoundObjects, EditSessionForSoundObjects,
        EffectsForSoundObjects, CompositionSwitchForSoundObjects, MainFramesForSoundObjects,
        PositionsForSoundObjects, OfferPreviewHoldToSoundObjects});
  Wire("Engine", TheEngineSeams, ResetEngineSeams, InstallEngineSeams, {OfferKeysAndDocsToEngine});
  Wire("AudioPlugIn", TheAudioPlugInSeams, ResetAudioPlugInSeams, InstallAudioPlugInSeams, {EffectsForAudioPlugIns});
  Wire("AudioSetup", TheAudioSetupSeams, ResetAudioSetupSeams, InstallAudioSetupSeams, {AudioSetupDialogsForAudioSetup});
  Wire("Iactor", TheIactorSeams, ResetIactorSeams, InstallIactorSeams, {TrackingForIactors, TipsForIactors});
  Wire("DeveloperTool", TheDeveloperToolSeams, ResetDeveloperToolSeams, InstallDeveloperToolSeams,
       {DeveloperToolDialogsForGui});
  // The opened-project offer stores a function that runs the mixing desk and the arrange editor by
  // their codes. It is called only when a project has opened, so the actions may be installed
  // after this line.
  Wire("Files", TheFilesSeams, ResetFilesSeams, InstallFilesSeams,
       {OfferDialogsToFiles, ShellSettingsForFiles, EffectsForFiles,
        OfferControlPanelToFiles, SoundDialogsForFiles, OfferOpenedProjectToFiles});
  Wire("FrameService", TheFrameServiceSeams, ResetFrameServiceSeams, InstallFrameServiceSeams,
       {ButtonsForFrames, HelpForFrames, OfferDeveloperToolsToFrames});
  Wire("Control", TheControlSeams, ResetControlSeams, InstallControlSeams,
       {ControllerNamesForControls, PositionFieldsForControls});
  Wire("PlugInParameter", ThePlugInParameterSeams, ResetPlugInParameterSeams, InstallPlugInParameterSeams,
       {EffectsForPlugInParameters});
  Wire("RecordingNotice", TheRecordingNotices, ResetRecordingNotices, InstallRecordingNotices, {TakesForRecording});
  Wire("MidiPlayerDialog", TheMidiPlayerDialogSeams, ResetMidiPlayerDialogSeams, InstallMidiPlayerDialogSeams,
       {MidiPlayerDialogForModel});
  Wire("SoundChoice", TheSoundChoiceSeams, ResetSoundChoiceSeams, InstallSoundChoiceSeams, {PatchesForSoundChoice});
  Wire("ProgramStart", TheProgramStartSeams, ResetProgramStartSeams, InstallProgramStartSeams, {OfferFilePreviewToStart});
  Wire("ShellStart", TheShellStartSeams, ResetShellStartSeams, InstallShellStartSeams,
       {OfferPlugInHostToStart});
  Wire("MixingDesk", TheMixingDeskSeams, ResetMixingDeskSeams, InstallMixingDeskSeams, {PlugInEditorsForMixingDesk});
  SetMidiSetupDialog(RunMidiSetupDialog);
  SetShowDeskStrip([](int section, int strip) { SelectMixingDeskSection(section, strip); });
  // The platform layer holds this as a plain handler, so it must be taken out again in
  // ResetProgramSeams, or a lost display would still lead into the shell's code after the seams
  // are reset.
  platform::SetDisplayLossHandler(KeepWorkAsTheDisplayCloses);
  InstallArrangeUserFuncActions();
  InstallKeyEditorActions();
  InstallSequenceFunctionActions();
  InstallPluginManagerAction();
  InstallPlugInEditorActions();
  InstallSynthRackActions();
  InstallAudioMixingDeskActions();
  InstallWaveLaboActions();
  InstallPatchEditorAction();
  InstallProgramEditorAction();
  InstallGrafixEditorActions();
  InstallKeyboardMapperActions();
  InstallMidiMixingDeskActions();
  // This hook and the next stand among the action installers but are single hooks like those
  // above, with their own null in ResetProgramSeams.
  SetMidiDeskOpener(OpenMidiMixingDeskOn);
  SetLoopSlicer(SliceLoop);
  InstallListEditorActions();
  InstallAddASoundActions();
  InstallWaveManagerAction();
  InstallMixDownAction();
  InstallRecordAudioAction();
}

// Undoes the wiring: the families passed to Wire each have their reset here, as does the start-up
// table. The order differs from that of the installation, as each reset takes no argument and
// names one family. A family added to InstallProgramSeams needs a line here too, or its table
// would go on pointing at the functions of the old wiring.
void ResetProgramSeams() {
  ResetModuleHooks();
  SetMidiSetupDialog(nullptr);
  SetShowDeskStrip(nullptr);
  SetMidiDeskOpener(nullptr);
  SetLoopSlicer(nullptr);
  platform::SetDisplayLossHandler(nullptr);
  // InstallProgramSeams does not set this hook by name, yet it is cleared here with the others, so
  // that no follower outlives the reset.
  SetListRowsFollower(nullptr);
  ResetStartUpSeams();
  ResetQuestionSeams();
  ResetMessageBoxSeams();
  ResetLogDialogSeams();
  ResetSettingsDialogSeams();
  ResetModelSeams();
  ResetSoundObjectSeams();
  ResetEngineSeams();
  ResetAudioPlugInSeams();
  ResetAudioSetupSeams();
  ResetIactorSeams();
  ResetFrameServiceSeams();
  ResetFilesSeams();
  ResetControlSeams();
  ResetRecordingNotices();
  ResetMidiPlayerDialogSeams();
  ResetSoundChoiceSeams();
  ResetDeveloperToolSeams();
  ResetPlugInParameterSeams();
  ResetShellStartSeams();
  ResetProgramStartSeams();
  ResetMixingDeskSeams();
}

}  // namespace velto
