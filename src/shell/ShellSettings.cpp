/*
 * Defines the program-wide setting variables and ties them to their keys in the settings table.
 * Each general setting is a global that kGeneralKeys pairs with a name, a range and a default,
 * while layouts and colours live in arrays filled by position. The model and file libraries get at
 * two of the switches through small functions handed to them.
 */
#include "shell/ShellSettings.h"

#include <limits>

#include "files/FilesSeams.h"
#include "kernel/settings/SettingKeys.h"
#include "kernel/settings/Settings.h"
#include "model/objects/ModelSeams.h"

namespace velto {

// A general setting's default stands twice, here and in the last column of kGeneralKeys. Change
// both together, or the value before loading differs from the one ResetShellSettings restores.
std::int32_t ShowLegal = -1;
std::int32_t ShowReadMe = -1;
// Starts as a regular end, so a first run with nothing stored does not count as a broken-off one.
std::int32_t RegularShutdown = kShutdownRegular;
std::int32_t NextTipOfTheDay = 1;
std::int32_t LastVersion = 0;
std::int32_t TeachAtStartup = -1;

std::int32_t MainWindowSetup = static_cast<std::int32_t>(MakeCode("UCO"));
std::int32_t MainWindowsExpandFully = 0;
std::int32_t EditorPoolWidth = 144;
std::int32_t PosLineWidth = 2;
std::int32_t VstEditorKnobMode = 2;

std::int32_t AutoPlay = -1;
std::int32_t AutoCreateNames = 0;
std::int32_t SaveRequestTime = 30;
std::int32_t AutoCycledRecord = 0;
std::int32_t RecordTrackMutes = 0;
std::int32_t TxXProgOnUpdate = -1;
std::int32_t AudioMonitorChannel = 0;
std::int32_t SoundPreviewMode = 2;

std::int32_t MacAudioEngineMode = 0;
std::int32_t CheckPluginLoad = 0;
std::int32_t AudioInSettings = 0;

std::array<std::int32_t, kShellLayoutCount> ShellLayouts{};
std::array<ColourWord, kShellColourCount> ShellColours{};

namespace {

// The full 32-bit range, for values such as MainWindowSetup whose packed characters have no useful
// limits.
constexpr std::int32_t kAnyMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kAnyMax = std::numeric_limits<std::int32_t>::max();


// Switches are registered 0 to 1: the table reads any non-zero value as on.
const PlainSettingKey kGeneralKeys[] = {
    {"ShowLegal", 'W', &ShowLegal, 0, 1, -1},
    {"ShowReadMe", 'W', &ShowReadMe, 0, 1, -1},
    {"RegularShutdown", 'I', &RegularShutdown, 0, 127, kShutdownRegular},
    {"NextTipOfTheDay", 'I', &NextTipOfTheDay, 1, 32767, 1},
    {"LastVersion", 'L', &LastVersion, kAnyMin, kAnyMax, 0},
    {"TeachAtStartup", 'W', &TeachAtStartup, 0, 1, -1},
    {"MainWindowSetup", 'L', &MainWindowSetup, kAnyMin, kAnyMax, static_cast<std::int32_t>(MakeCode("UCO"))},
    {"MainWindowsExpandFully", 'W', &MainWindowsExpandFully, 0, 1, 0},
    {"EditorPoolWidth", 'I', &EditorPoolWidth, 64, 256, 144},
    {"PosLineWidth", 'I', &PosLineWidth, 0, 4, 2},
    {"VstEditorKnobMode", 'I', &VstEditorKnobMode, 0, 2, 2},
    {"AutoPlay", 'W', &AutoPlay, 0, 1, -1},
    {"AutoCreateNames", 'W', &AutoCreateNames, 0, 1, 0},
    {"SaveRequestTime", 'I', &SaveRequestTime, 0, 120, 30},
    {"AutoCycledRecord", 'W', &AutoCycledRecord, 0, 1, 0},
    {"RecordTrackMutes", 'W', &RecordTrackMutes, 0, 1, 0},
    {"TxXProgOnUpdate", 'W', &TxXProgOnUpdate, 0, 1, -1},
    {"AudioMonitorChannel", 'I', &AudioMonitorChannel, 0, 8, 0},
    {"SoundPreviewMode", 'I', &SoundPreviewMode, 0, 2, 2},
    {"MacAudioEngineMode", 'I', &MacAudioEngineMode, 0, 2, 0},
    {"CheckPluginLoad", 'W', &CheckPluginLoad, 0, 1, 0},
    {"AudioInSettings", 'L', &AudioInSettings, kAnyMin, kAnyMax, 0},
};

// The order must match ShellLayout, as position alone links a key to its slot:
// "TeacherClockLayout" is entry 10, and so is kTeacherClockLayout. A missing name would still
// compile and leave a null pointer at the end.
const char* const kLayoutKeys[kShellLayoutCount] = {
    "MainMenuContourLayout", "MainFrameMenuContourLayout", "MainFrameMenuButtonLayout",
    "SoundFrameTitleLayout", "SoundFrameWorkLayout", "StructureFrameTitleLayout",
    "StructureFrameWorkLayout", "MainFrameClientHorBorderLayout", "TeacherOutterLayout",
    "TeacherInnerLayout", "TeacherClockLayout", "CPUIndicatorLayout", "RAMIndicatorLayout",
    "TipOfTheDayTitleLayout", "TipOfTheDayWorkLayout"};

const ColourSettingKey kColourKeys[kShellColourCount] = {
    {"MainAreaColor", 0, 0, 0},
};

}  // namespace

// The lambda reads the variable at each call, so a later change of the setting counts without
// installing the seam again.
void ShellSettingsForModel(ModelSeams& seams) {
  seams.shell.autoCreateNames = [] { return AutoCreateNames != 0; };
}

void ShellSettingsForFiles(FilesSeams& seams) {
  seams.autoPlay = [] { return AutoPlay != 0; };
}

void RegisterGeneralSettings(SettingsTable& table) {
  RegisterPlainKeys(table, kGeneralKeys);
}

void RegisterInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, ShellLayouts);
  RegisterColourKeys(table, kColourKeys, ShellColours);
}

// General settings and colours return to the defaults in their key tables; layouts have none there
// and go back to 0.
void ResetShellSettings() {
  ResetPlainKeys(kGeneralKeys);
  ShellLayouts = {};
  SetColourDefaults(kColourKeys, ShellColours);
}

}  // namespace velto
