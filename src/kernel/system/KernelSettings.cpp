/*
 * Defines variables behind the program's and the skin's settings and enters them in a
 * SettingsTable by key, type letter, address and range. The three register functions fill the
 * table they are given and keep nothing themselves. Other code reads the variables directly as
 * globals, as ScreenMetrics.cpp does with the OSWindow values, so the values set here hold until
 * something assigns others.
 */
#include "kernel/system/KernelSettings.h"

#include <limits>

#include "kernel/system/Browser.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/system/OsPriority.h"
#include "kernel/files/Path.h"
#include "kernel/settings/Settings.h"

namespace velto {

std::int32_t SmoothGrafixTransfers = 0;
// The flags registered as 'W' start at -1 or 0, although their range is given as 0 to 1: test them
// against 0, not for equality with 1.
std::int32_t AutoNumLockOn = -1;
std::int32_t SoftIactPolling = 1;

// -2 is the code for maximised, not a position. Codes and real window tops share this variable, so
// a reader has to sort out the codes before using it as a coordinate.
std::int32_t OSWindow_Y = -2;
std::int32_t OSWindow_X = 0;
// Below the registered minimum of 480; Stored in ScreenMetrics.cpp raises such a height to 480,
// and a width of 0 to 640.
std::int32_t OSWindow_H = 0;
std::int32_t OSWindow_W = 0;
std::int32_t FirstUserSession = -1;
std::int32_t FrameSpace = 300;
std::int32_t RegionSpace = 8192;
std::int32_t GrayoutDisabledIactors = 0;
std::int32_t MouseOverHelp = 0;
char HelpText[256] = {};
char FavoriteFilePath[kFavoriteFilePaths][256] = {};
char SoundFilesFolder[256] = {};
std::int32_t RamUsage = 50;
std::int32_t HandleTableSize = 4096;
std::int32_t FileChooserEntries = 20;
std::int32_t FileChooserFont = 2;
std::int32_t Shadowing = -1;
std::int32_t ScrollBarType = 1;

std::int32_t LayoutSettings[kLayoutSettingCount] = {};
// The order must match the enum LayoutSetting, since one index picks both the key and the value:
// index 1 is "DefaultEnterButtonLayout" here and kDefaultEnterButtonLayout there. A surplus key
// does not compile, but a forgotten one leaves a null pointer at the end.
const char* const kLayoutSettingKeys[kLayoutSettingCount] = {
    "StandardButtonLayout",      "DefaultEnterButtonLayout",    "DefaultEscapeButtonLayout",
    "StandardUntitledFrameLayout", "StandardFrameTitleLayout",  "StandardFrameWorkLayout",
    "UpdateLabelLayout",         "UpdateValueLayout",           "FramedUpdateSingleLayout",
    "FramedUpdateTitleLayout",   "FramedUpdateWorkLayout",      "VerScrollBarLayout",
    "VerScrollButtonLayout",     "HorScrollBarLayout",          "HorScrollButtonLayout",
    "FaderValueLayout",          "FaderLabelLayout",            "VerFaderKnobLayout",
    "VerFaderBodyLayout",        "HorFaderKnobLayout",          "HorFaderBodyLayout",
    "KnobValueLayout",           "KnobLabelLayout",             "MessageLayout",
    "QuestionLayout",            "ErrorLayout",                 "ProgressBarLayout",
    "ProgressBarTextLayout",     "ChooseFrameTitleLayout",      "ChooseFrameWorkLayout",
    "ChooseFrameUntitledLayout", "ChooserEntryLayout",          "MenuContourLayout",
    "MenuButtonLayout",          "MenuLayout",                  "MenuEntryLayout",
    "MouseOverHelpLayout",       "DividorLayout",
};
std::int32_t ShadowInSize = 0;
std::int32_t ShadowOutSize = 8;

namespace {

constexpr std::int32_t kLongMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kLongMax = std::numeric_limits<std::int32_t>::max();

// `buffer` must have 256 bytes: the limit of 255 leaves one for the terminator, and the size is
// not checked here because only a pointer arrives.
void AddText(SettingsTable& table, const char* key, char* buffer) {
  IgnoreOutcome(table.Add(key, 'S', buffer, 0, 255), kSettingTableFullIsTold);
}

// The table keeps only pointers to its keys, so they are constants.
constexpr const char* kFavoriteKeys[kFavoriteFilePaths] = {
    "FavoriteFilePath-01", "FavoriteFilePath-02", "FavoriteFilePath-03", "FavoriteFilePath-04",
    "FavoriteFilePath-05", "FavoriteFilePath-06", "FavoriteFilePath-07", "FavoriteFilePath-08",
    "FavoriteFilePath-09", "FavoriteFilePath-10", "FavoriteFilePath-11", "FavoriteFilePath-12",
    "FavoriteFilePath-13", "FavoriteFilePath-14", "FavoriteFilePath-15", "FavoriteFilePath-16"};

}  // namespace

void RegisterPlatformSettings(SettingsTable& table) {
  // A failed Add is passed over on purpose, so the settings after it are still offered to the
  // table.
  IgnoreOutcome(table.Add("SmoothGrafixTransfers", 'I', &SmoothGrafixTransfers, 0, 8), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("AutoNumLockOn", 'W', &AutoNumLockOn, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("SoftIactPolling", 'I', &SoftIactPolling, 0, 1000), kSettingTableFullIsTold);
  AddText(table, "HtmlBrowser", HtmlBrowser);
}

void RegisterKernelSettings(SettingsTable& table) {
  // Limits of 32000 fit the 16-bit fields of ScreenRect, to which Stored casts the window's
  // position and size.
  IgnoreOutcome(table.Add("OSWindow_Y", 'I', &OSWindow_Y, -32000, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("OSWindow_X", 'I', &OSWindow_X, -32000, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("OSWindow_H", 'I', &OSWindow_H, 480, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("OSWindow_W", 'I', &OSWindow_W, 640, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("FirstUserSession", 'W', &FirstUserSession, 0, 1), kSettingTableFullIsTold);
  // Defined in OsPriority.cpp. Being a setting lets the advice on real-time rights stay a one-time
  // message beyond a single run.
  IgnoreOutcome(table.Add("HighPriorityRefusalTold", 'W', &HighPriorityRefusalTold, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("ErrorTreshold", 'I', &ErrorTreshold, 0, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("FrameSpace", 'I', &FrameSpace, 50, 1000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RegionSpace", 'I', &RegionSpace, 0, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("GrayoutDisabledIactors", 'W', &GrayoutDisabledIactors, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("MouseOverHelp", 'W', &MouseOverHelp, 0, 1), kSettingTableFullIsTold);
  AddText(table, "GrafXFolder", GrafXFolder);
  AddText(table, "HelpText", HelpText);
  // Slot i goes under the key numbered i + 1: slot 0 under "FavoriteFilePath-01", slot 15 under
  // "FavoriteFilePath-16".
  for (int i = 0; i < kFavoriteFilePaths; ++i) AddText(table, kFavoriteKeys[i], FavoriteFilePath[i]);
  AddText(table, "SoundFilesFolder", SoundFilesFolder);
  IgnoreOutcome(table.Add("RamUsage", 'L', &RamUsage, 0, kLongMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("LogFileSize", 'L', &LogFileSize, 0, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("LogFilter", 'L', &LogFilter, kLongMin, kLongMax), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("LogFileModus", 'I', &LogFileModus, 0, 32767), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("HandleTableSize", 'L', &HandleTableSize, 512, 524288), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("FileChooserEntries", 'I', &FileChooserEntries, 10, 100), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("FileChooserFont", 'I', &FileChooserFont, 0, 2), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("Shadowing", 'W', &Shadowing, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("ScrollBarType", 'I', &ScrollBarType, 0, 1), kSettingTableFullIsTold);
}

void RegisterLayoutSettings(SettingsTable& table) {
  for (int i = 0; i < kLayoutSettingCount; ++i) {
    IgnoreOutcome(table.Add(kLayoutSettingKeys[i], 'I', &LayoutSettings[i], 0, 99), kSettingTableFullIsTold);
  }
  IgnoreOutcome(table.Add("ShadowInSize", 'I', &ShadowInSize, 2, 256), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("ShadowOutSize", 'I', &ShadowOutSize, 2, 32), kSettingTableFullIsTold);
}

}  // namespace velto
