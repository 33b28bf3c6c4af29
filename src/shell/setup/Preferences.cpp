/*
 * Shows the preferences menu and its dialogs, and puts the changes into force. Most fields point
 * straight at the global settings. Values that are stored in another form than the list's row, or
 * that need the real-time engine restarted, go through local copies and are applied only after OK.
 * EditPreferences returns to the menu after each group and writes the settings to file once, when
 * the user leaves it.
 */
#include "shell/frames/MainArrangement.h"
#include "shell/setup/Preferences.h"

#include <array>

#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/objects/Iactor.h"
#include "kernel/messages/Errors.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"
#include "model/base/ModelSettings.h"
#include "realtime/door/Devices.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/sampler/SamplerTables.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

// Set by a Yes in EditAdvancedPreferences, so the question comes once until
// ForgetAdvancedConfirmation clears it.
bool advancedConfirmed = false;

// Row for row the same order as kWindowSetupTexts: C stands where the text has Panel, U for
// Structure, O for Sound. A change to one table needs the same change in the other.
constexpr std::array<FourCC, 6> kWindowSetups = {MakeCode("CUO"), MakeCode("COU"), MakeCode("OUC"),
                                                 MakeCode("OCU"), MakeCode("UOC"), MakeCode("UCO")};
constexpr std::int32_t kDefaultWindowSetupChoice = 5;  // "Structure, Panel, Sound", the default order
// The row of "User" in kWindowSizeTexts, the one choice that has no code of its own.
constexpr std::int32_t kUserWindowSize = 5;
constexpr std::int32_t kStopForSettings = 80;

constexpr char kWindowSetupTexts[6][24] = {"Panel, Structure, Sound", "Panel, Sound, Structure",
                                           "Sound, Structure, Panel", "Sound, Panel, Structure",
                                           "Structure, Sound, Panel", "Structure, Panel, Sound"};
constexpr char kWindowSizeTexts[6][12] = {"Full Screen", "Maximized", "Large", "Medium", "Small", "User"};
constexpr char kScrollBarTexts[2][12] = {"Traditional", "Grouped"};
constexpr char kLineWidthTexts[5][8] = {"Finest", "Fine", "Medium", "Fat", "Fattest"};
constexpr char kKnobModeTexts[3][20] = {"Circular", "Relative Circular", "Linear"};
constexpr char kInterpolationTexts[4][16] = {"Set by Patch", "None", "Linear", "Cubic Hermite"};
constexpr char kBufferSizeTexts[5][8] = {"256", "512", "1024", "2048", "4096"};
constexpr char kErrorTexts[2][8] = {"More", "Less"};

// The dialog's help key is "SystemMenu:" and its title without outer blanks.
void PrepareDialog(FramedUpdate& dialog, const char* title) {
  // TrimBlanks works in place, so the title is copied first and the caller's text stays as it is.
  char trimmed[kFormatCapacity];
  StrCopy(title, trimmed, kFormatCapacity - 1);
  TrimBlanks(trimmed);
  SetHelpKey(dialog, "SystemMenu:%s", trimmed);
}

void Run(FramedUpdate& dialog, const char* title) { RunFramedUpdate(dialog, -1, -1, title); }

}  // namespace

std::int32_t WindowSetupChoice(std::int32_t code) {
  for (std::size_t i = 0; i < kWindowSetups.size(); ++i) {
    if (static_cast<std::int32_t>(kWindowSetups[i]) == code) return static_cast<std::int32_t>(i);
  }
  // An unknown code shows the default row, so OK in the dialog replaces it with the default code.
  return kDefaultWindowSetupChoice;
}

std::int32_t WindowSetupCode(std::int32_t choice) {
  if (choice < 0 || choice >= static_cast<std::int32_t>(kWindowSetups.size())) choice = kDefaultWindowSetupChoice;
  return static_cast<std::int32_t>(kWindowSetups[static_cast<std::size_t>(choice)]);
}

std::int32_t WindowSizeChoice(std::int32_t windowY) {
  // The codes -1 to -5 are rows 0 to 4: -3 gives 2, "Large". Any other value, such as a height in
  // use, counts as "User".
  return windowY <= -1 && windowY >= -5 ? -windowY - 1 : kUserWindowSize;
}

void ApplyEngineChoices(const EngineChoices& before, const EngineChoices& after) {
  // Takes the mode and the priority from the globals as they are now and the two switches from the
  // dialog, so a change in any of the four since `before` was taken leads to a restart.
  const EngineChoices now{MacAudioEngineMode, after.disableAudio, after.disableMidi, RealTimePriority};
  if (now == before) return;
  // The order matters: the switches change only while the engine is stopped, and an output must be
  // chosen before it starts again with audio newly enabled.
  StopRealTime(kStopForSettings);
  DisableAudio = after.disableAudio;
  DisableMidi = after.disableMidi;
  // A program started with audio disabled chose no output yet.
  ChooseAudioOutputIfNone();
  StartRealTime();
  ResetAudioEngine();
}

void ForgetAdvancedConfirmation() { advancedConfirmed = false; }

void EditMusicalPreferences() {
  // The title also makes the help key in PrepareDialog, so another wording here asks for another
  // help text.
  const char* title = "Musical Preferences";
  FramedUpdate dialog;
  PrepareDialog(dialog, title);
  InitIntSwitchField(*AddUpdater(dialog), "Auto Play", &AutoPlay);
  InitIntSwitchField(*AddUpdater(dialog), "Auto Cycled Record", &AutoCycledRecord);
  InitIntSwitchField(*AddUpdater(dialog), "Record Track Mutes", &RecordTrackMutes);
  InitIntFieldFromOne(*AddUpdater(dialog), "Audio Monitor Channel", &AudioMonitorChannel, 0, 7);
  InitIntListFieldWithNone(*AddUpdater(dialog), "Interpolation Type", &InterpolationType, kInterpolationTexts, 4,
                           16, 0);
  InitIntSwitchField(*AddUpdater(dialog), "MIDI Input Player Follows Focussed Player",
                     &MidinPlayerFollowsFocusPlayer);
  InitIntSwitchField(*AddUpdater(dialog), "Reset on MIDI Input Player change", &ResetOnPlayerChange);
  InitIntSwitchField(*AddUpdater(dialog), "Transmit XPrograms while editing", &TxXProgOnUpdate);
  Run(dialog, title);
}

void EditGraphicalPreferences() {
  const char* title = "Grafical Preferences";
  // The stored setup is a character code and the stored size a negative number, so both are edited
  // as row indices and turned back after OK.
  std::int32_t setupChoice = WindowSetupChoice(MainWindowSetup);
  std::int32_t sizeChoice = WindowSizeChoice(OSWindow_Y);
  FramedUpdate dialog;
  PrepareDialog(dialog, title);
  InitIntListField(*AddUpdater(dialog), "Window Setup", &setupChoice, kWindowSetupTexts, 6, 24, 0);
  InitIntSwitchField(*AddUpdater(dialog), "Main Windows Expand Fully", &MainWindowsExpandFully);
  InitIntField(*AddUpdater(dialog), "Editors' Pool Width", &EditorPoolWidth, 64, 256);
  InitIntListField(*AddUpdater(dialog), "Scrollbar Buttons", &ScrollBarType, kScrollBarTexts, 2, 12, 0);
  InitIntListField(*AddUpdater(dialog), "Position Line Width", &PosLineWidth, kLineWidthTexts, 5, 8, 0);
  InitIntSwitchField(*AddUpdater(dialog), "Give Undo Message", &GiveUndoMessage);
  InitIntSwitchField(*AddUpdater(dialog), "Shadowing", &Shadowing);
  InitIntSwitchField(*AddUpdater(dialog), "Grayout Disableds", &GrayoutDisabledIactors);
  InitIntListField(*AddUpdater(dialog), "OS Window Size", &sizeChoice, kWindowSizeTexts, 6, 12, 0);
  InitIntListField(*AddUpdater(dialog), "Vst Editor Knob Mode", &VstEditorKnobMode, kKnobModeTexts, 3, 20, 0);
  Run(dialog, title);
  if (dialog.resultByte != kFramedUpdateOk) return;
  MainWindowSetup = WindowSetupCode(setupChoice);
  // The reverse of WindowSizeChoice: row 2 is stored as -3. "User" is left out, which keeps the
  // value already there.
  if (sizeChoice >= 0 && sizeChoice < kUserWindowSize) OSWindow_Y = -sizeChoice - 1;
  // Comes after the new setup code is stored, so that the windows are arranged by it; then
  // everything is redrawn.
  ArrangeMainWindow(kArrangeReset);
  InvalidateAll();
  BriefMessage("Some changes may only be visible on next startup");
}

void EditTechnicalPreferences() {
  const char* title = "Technical Preferences";
  const EngineChoices before{MacAudioEngineMode, DisableAudio, DisableMidi, RealTimePriority};
  // The two disable switches are edited in this copy, so the running engine does not see them
  // change before ApplyEngineChoices has stopped it.
  EngineChoices copies = before;
  FramedUpdate dialog;
  PrepareDialog(dialog, title);
  InitIntListField(*AddUpdater(dialog), "Audiostream Buffersize", &AudioStreamBufferSizeFactor, kBufferSizeTexts, 5,
                   8, 0);
  InitIntField(*AddUpdater(dialog), "Timer Resolution", &TimerResolution, 1, 5);
  InitIntField(*AddUpdater(dialog), "MIDI <> Audio Shift (samples)", &Midi2AudioShift, -32000, 32000);
  InitIntSwitchField(*AddUpdater(dialog), "Transmit Real Note Off's", &RealNoteOff);
  InitIntSwitchField(*AddUpdater(dialog), "Disable Audio", &copies.disableAudio);
  InitIntSwitchField(*AddUpdater(dialog), "Disable MIDI", &copies.disableMidi);
  InitIntField(*AddUpdater(dialog), "'System Too Slow' Threshold (sec)", &SystemTooSlowTreshold, 0, 60);
  // LastUpdater is the field just added, so this line has to stay directly behind that field's
  // Init call.
  LastUpdater(dialog)->subKind = kShowOff;
  InitIntField(*AddUpdater(dialog), "CPU Usage Limit (%)", &CPUUsageLimit, -1, 100);
  LastUpdater(dialog)->subKind = kShowOff;
  InitIntField(*AddUpdater(dialog), "Save Request Time", &SaveRequestTime, 0, 120);
  SetUpdaterSpacing(dialog, 16, 0);
  InitIntListField(*AddUpdater(dialog), "Error Messages", &ErrorTreshold, kErrorTexts, 2, 8, 0);
  Run(dialog, title);
  // The fields bound to globals need nothing more here; only the engine choices are still to be
  // applied.
  if (dialog.resultByte == kFramedUpdateOk) ApplyEngineChoices(before, copies);
}

void EditOtherPreferences() {
  const char* title = "Other Preferences";
  FramedUpdate dialog;
  PrepareDialog(dialog, title);
  InitIntSwitchField(*AddUpdater(dialog), "Auto Create Names", &AutoCreateNames);
  InitIntSwitchField(*AddUpdater(dialog), "MouseOver Help", &MouseOverHelp);
  Run(dialog, title);
}

void EditAdvancedPreferences() {
  if (!advancedConfirmed) {
    Question_yn("Are you sure you want to edit Advanced Preferences");
    // Any answer but Yes leaves the flag clear, so the question comes again next time.
    if (AnswerKey() != kYesKey) return;
    advancedConfirmed = true;
  }
  ProgramSettings().Choose();
}

void EditPreferences() {
  const MenuRow rows[] = {
      {"Musical Preferences", [] { EditMusicalPreferences(); }},
      {"Grafical Preferences", [] { EditGraphicalPreferences(); }},
      {"Technical Preferences", [] { EditTechnicalPreferences(); }},
      {"Other Preferences", [] { EditOtherPreferences(); }},
      {"Advanced", [] { EditAdvancedPreferences(); }},
  };
  // Each group edited comes back to the list; leaving it writes the settings.
  while (PopUpRowsNearMouse("Preferences", rows)) {
  }
  // Reached whenever the menu is left, whether or not a dialog was confirmed.
  IgnoreOutcome(ProgramSettings().Write(), "a failed write told the user; the settings stay in force for this run");
}

}  // namespace velto
