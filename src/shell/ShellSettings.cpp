#include "shell/ShellSettings.h"

#include <limits>

#include "files/FilesSeams.h"
#include "kernel/settings/SettingKeys.h"
#include "kernel/settings/Settings.h"
#include "model/ModelSeams.h"

namespace velto {

std::int32_t ShowLegal = -1;
std::int32_t ShowReadMe = -1;
std::int32_t RegularShutdown = kShutdownRegular;
std::int32_t NextTipOfTheDay = 1;
std::int32_t LastVersion = 0;
std::int32_t TeachAtStartup = -1;

std::int32_t MainWindowSetup = static_cast<std::int32_t>(MakeCode("UCO"));
std::int32_t MainWindowsExpandFully = 0;
std::int32_t EditorPoolWidth = 144;
std::int32_t PosLineWidth = 2;
std::int32_t LoopComposerTrackSize = 3;
std::int32_t ShowSongComposerPool = -1;
std::int32_t ComposerTrackHeaderWidth = static_cast<std::int32_t>(MakeCode("MEDM"));
std::int32_t PlayRoomFontSize = 0;
std::int32_t PlayRoomReceivesProgChanges = -1;
std::int32_t PifxEditorWindowY = -1;
std::int32_t PifxEditorWindowX = -1;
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

std::array<ToolBoxPlace, kToolBoxEditorCount> MouseToolBoxPlaces{};
std::array<std::int32_t, kShellLayoutCount> ShellLayouts{};
std::array<ColourWord, kShellColourCount> ShellColours{};

namespace {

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
    {"LoopComposerTrackSize", 'I', &LoopComposerTrackSize, 0, 3, 3},
    {"ShowSongComposerPool", 'W', &ShowSongComposerPool, 0, 1, -1},
    {"ComposerTrackHeaderWidth", 'L', &ComposerTrackHeaderWidth, kAnyMin, kAnyMax,
     static_cast<std::int32_t>(MakeCode("MEDM"))},
    {"PlayRoomFontSize", 'I', &PlayRoomFontSize, 0, 2, 0},
    {"PlayRoomReceivesProgChanges", 'W', &PlayRoomReceivesProgChanges, 0, 1, -1},
    {"PifxEditorWindowY", 'I', &PifxEditorWindowY, -1, 32000, -1},
    {"PifxEditorWindowX", 'I', &PifxEditorWindowX, -1, 32000, -1},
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

// The table keeps pointers to its keys, so they are constants.
const char* const kToolBoxKeys[kToolBoxEditorCount][3] = {
    {"LoopComposerMouseToolBoxMode", "LoopComposerMouseToolBoxY", "LoopComposerMouseToolBoxX"},
    {"SongComposerMouseToolBoxMode", "SongComposerMouseToolBoxY", "SongComposerMouseToolBoxX"},
    {"KeyEditorMouseToolBoxMode", "KeyEditorMouseToolBoxY", "KeyEditorMouseToolBoxX"},
    {"GrafixEditorMouseToolBoxMode", "GrafixEditorMouseToolBoxY", "GrafixEditorMouseToolBoxX"},
    {"ListEditorMouseToolBoxMode", "ListEditorMouseToolBoxY", "ListEditorMouseToolBoxX"},
};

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

void ShellSettingsForModel(ModelSeams& seams) {
  seams.shell.autoCreateNames = [] { return AutoCreateNames != 0; };
}

void ShellSettingsForFiles(FilesSeams& seams) {
  seams.autoPlay = [] { return AutoPlay != 0; };
}

void RegisterGeneralSettings(SettingsTable& table) {
  RegisterPlainKeys(table, kGeneralKeys);
  for (int i = 0; i < kToolBoxEditorCount; ++i) {
    ToolBoxPlace& place = MouseToolBoxPlaces[static_cast<std::size_t>(i)];
    IgnoreOutcome(table.Add(kToolBoxKeys[i][0], 'L', &place.mode, kAnyMin, kAnyMax), kSettingTableFullIsTold);
    IgnoreOutcome(table.Add(kToolBoxKeys[i][1], 'I', &place.top, -32000, 32000), kSettingTableFullIsTold);
    IgnoreOutcome(table.Add(kToolBoxKeys[i][2], 'I', &place.left, -32000, 32000), kSettingTableFullIsTold);
  }
}

void RegisterInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, ShellLayouts);
  RegisterColourKeys(table, kColourKeys, ShellColours);
}

void ResetShellSettings() {
  ResetPlainKeys(kGeneralKeys);
  MouseToolBoxPlaces = {};
  ShellLayouts = {};
  SetColourDefaults(kColourKeys, ShellColours);
}

}  // namespace velto
