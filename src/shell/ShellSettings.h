#pragma once
// The settings that serve the whole program and have no other owner: start-up
// state, the main window, editing, the engine's priority scheme, plug-in and
// record set-up, and the skin's layout ids
// and colours of the main screen, its frames and the lessons (each window
// library registers its own). Plain variables registered under their own
// name; switches are -1 (on) or 0 (off).
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

class SettingsTable;

// Start-up and program state.
extern std::int32_t ShowLegal;
extern std::int32_t ShowReadMe;
// 63 while the main loop runs, 1 after a regular end, 0 after any other.
extern std::int32_t RegularShutdown;
inline constexpr std::int32_t kShutdownRunning = 63;
inline constexpr std::int32_t kShutdownRegular = 1;
extern std::int32_t NextTipOfTheDay;
extern std::int32_t LastVersion;
// Whether the start-up lesson runs at the start (the user's own answer).
extern std::int32_t TeachAtStartup;

// Main window.
extern std::int32_t MainWindowSetup;  // three-character code of C, O and U
extern std::int32_t MainWindowsExpandFully;
extern std::int32_t EditorPoolWidth;
extern std::int32_t PosLineWidth;
extern std::int32_t VstEditorKnobMode;

// Editing.
extern std::int32_t AutoPlay;
extern std::int32_t AutoCreateNames;
extern std::int32_t SaveRequestTime;  // minutes; 0 never
extern std::int32_t AutoCycledRecord;
extern std::int32_t RecordTrackMutes;
extern std::int32_t TxXProgOnUpdate;
extern std::int32_t AudioMonitorChannel;
extern std::int32_t SoundPreviewMode;

// Engine and devices.
extern std::int32_t MacAudioEngineMode;
extern std::int32_t CheckPluginLoad;
extern std::int32_t AudioInSettings;

// Layout ids of the shell's elements, in registration order.
enum ShellLayout : int {
  kMainMenuContourLayout, kMainFrameMenuContourLayout, kMainFrameMenuButtonLayout,
  kSoundFrameTitleLayout, kSoundFrameWorkLayout, kStructureFrameTitleLayout,
  kStructureFrameWorkLayout, kMainFrameClientHorBorderLayout, kTeacherOutterLayout,
  kTeacherInnerLayout, kTeacherClockLayout, kCPUIndicatorLayout, kRAMIndicatorLayout,
  kTipOfTheDayTitleLayout, kTipOfTheDayWorkLayout, kShellLayoutCount
};
extern std::array<std::int32_t, kShellLayoutCount> ShellLayouts;

// The main screen's colours, in registration order.
enum ShellColour : int {
  kMainAreaColor, kShellColourCount
};
extern std::array<ColourWord, kShellColourCount> ShellColours;

struct ModelSeams;
struct FilesSeams;
// The settings the object model and the project files ask for.
void ShellSettingsForModel(ModelSeams& seams);
void ShellSettingsForFiles(FilesSeams& seams);

void RegisterGeneralSettings(SettingsTable& table);
void RegisterInterfaceSettings(SettingsTable& table);
// Every shell setting back to its default (tests).
void ResetShellSettings();

}  // namespace velto
