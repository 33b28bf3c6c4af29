/*
 * Checks the settings keys the program registers: their types, ranges and defaults, how text
 * values are held to a range, and one round trip through a settings file. The fixture resets the
 * program's setting variables, lets six registrars fill one table and sorts it. A table item
 * points at the program's own variable instead of holding a value, so applying or reading a
 * setting changes a global that the next test also sees. That is why the resets run around the
 * tests. The interface layouts and colours are tested apart, in a table of their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "kernel/files/FileBuffers.h"
#include "kernel/settings/Settings.h"
#include "model/base/ModelSettings.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/sampler/SamplerTables.h"
#include "shell/ShellSettings.h"

namespace velto::test {
namespace {

// A row spanning kMin to kMax stands for a key that takes the whole 32-bit range.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The program table as the program fills it from the libraries.
class ProgramSettingsTest : public ::testing::Test {
 protected:
  // The resets come first because the defaults are read back through the table's pointers, so a
  // value left by an earlier test would be taken for a default.
  void SetUp() override {
    ResetShellSettings();
    ResetRealTimeSettings();
    ResetModelSettings();
    ResetAudioEngineSettings();
    ResetAudioOutputSettings();
    for (SettingsRegistrar registrar : {RegisterRealTimeSettings, RegisterSamplerSettings, RegisterAudioEngineSettings,
                                        RegisterModelSettings, RegisterAudioOutputSettings, RegisterGeneralSettings}) {
      registrar(table_);
    }
    // Sorting waits until the last registrar has added its keys; the duplicate test compares
    // neighbours and needs equal keys side by side.
    table_.Sort();
  }
  // The table goes with the fixture, but the variables it points at are globals and would carry a
  // test's changes onward.
  void TearDown() override {
    ResetShellSettings();
    ResetRealTimeSettings();
  }

  // A missing key gives nullptr, not a failed index, so the caller can stop and name the key. The
  // pointer leads into table_ and must not outlive it.
  const SettingItem* Find(const char* key) const {
    const std::int32_t index = table_.FindKey(key);
    return index < 0 ? nullptr : &table_.Item(index);
  }

  SettingsTable table_;
};

struct KeyRow {
  const char* key;
  char type;
  std::int32_t minimum, maximum;  // switches: 0, 1
  // A switch that is on holds -1, not 1, as the ShowLegal row shows.
  std::int32_t initial;
};

// Every general key, with its type, range and default.
const KeyRow kGeneralKeys[] = {
    {"ShowLegal", 'W', 0, 1, -1},
    {"ShowReadMe", 'W', 0, 1, -1},
    {"RegularShutdown", 'I', 0, 127, 1},
    {"NextTipOfTheDay", 'I', 1, 32767, 1},
    {"LastVersion", 'L', kMin, kMax, 0},
    {"MainWindowSetup", 'L', kMin, kMax, static_cast<std::int32_t>(MakeCode("UCO"))},
    {"MainWindowsExpandFully", 'W', 0, 1, 0},
    {"EditorPoolWidth", 'I', 64, 256, 144},
    {"PosLineWidth", 'I', 0, 4, 2},
    {"VstEditorKnobMode", 'I', 0, 2, 2},
    {"AutoPlay", 'W', 0, 1, -1},
    {"AutoUndo", 'W', 0, 1, -1},
    {"GiveUndoMessage", 'W', 0, 1, 0},
    {"AutoCreateNames", 'W', 0, 1, 0},
    {"SaveRequestTime", 'I', 0, 120, 30},
    {"AutoCycledRecord", 'W', 0, 1, 0},
    {"RecordTrackMutes", 'W', 0, 1, 0},
    {"SoundFrameFollowsFocusPlayer", 'W', 0, 1, -1},
    {"MidinPlayerFollowsFocusPlayer", 'W', 0, 1, -1},
    {"ResetOnPlayerChange", 'W', 0, 1, -1},
    {"TxXProgOnUpdate", 'W', 0, 1, -1},
    {"AudioMonitorChannel", 'I', 0, 8, 0},
    {"SoundPreviewMode", 'I', 0, 2, 2},
    {"DisableAudio", 'W', 0, 1, 0},
    {"DisableMidi", 'W', 0, 1, 0},
    {"OpenRltmSlowly", 'I', 0, 2000, 0},
    {"TimerResolution", 'I', 1, 5, 2},
    {"RealTimePriority", 'I', 0, 63, 63},
    {"MacAudioEngineMode", 'I', 0, 2, 0},
    {"Midi2AudioShift", 'I', -32000, 32000, 0},
    {"SystemTooSlowTreshold", 'I', 0, 60, 10},
    {"CPUUsageLimit", 'I', -1, 100, -1},
    {"AudioStreamBufferSizeFactor", 'I', 0, 4, 2},
    {"InterpolationType", 'I', -1, 127, -1},
    {"SilenceTreshold", 'I', -256, -24, -96},
    {"RealNoteOff", 'W', 0, 1, 0},
    {"RecordSysexPort", 'I', -1, 7, 0},
    {"RealTimeEventPoolSize", 'L', 0, 32000, 512},
    {"RealTimeSysexPoolSize", 'L', 0, 32000, 128},
    {"CheckPluginLoad", 'W', 0, 1, 0},
    {"AudioOutDriverType", 'L', -1, 3, 0},
    {"AudioOutSampleRate", 'L', 11025, 96000, 44100},
    {"AudioInChannelFlags", 'L', kMin, kMax, -1},
    {"AudioOutChannelFlags", 'L', kMin, kMax, -1},
    {"AudioOutBufferCount", 'L', 2, kMax, 4},
    {"AudioOutBufferSize", 'L', 0, kMax, 4096},
    {"AudioInSettings", 'L', kMin, kMax, 0},
    {"MidiInDevice1", 'L', kMin, kMax, -1},
    {"MidiOutDevice8", 'L', kMin, kMax, -1},
};

TEST_F(ProgramSettingsTest, EveryGeneralKeyHasItsTypeRangeAndDefault) {
  for (const KeyRow& row : kGeneralKeys) {
    const SettingItem* item = Find(row.key);
    ASSERT_NE(item, nullptr) << row.key;
    EXPECT_EQ(item->type, row.type) << row.key;
    // Switches are left out of the range check, so the 0 and 1 in their rows only fill the
    // columns.
    if (row.type != 'W') {
      EXPECT_EQ(item->minimum, row.minimum) << row.key;
      EXPECT_EQ(item->maximum, row.maximum) << row.key;
    }
    // The default is whatever the resets left in the program variable. The cast means that every
    // key listed here, switches included, must be backed by a 32-bit integer.
    EXPECT_EQ(*static_cast<const std::int32_t*>(item->variable), row.initial) << row.key;
  }
}

TEST_F(ProgramSettingsTest, EachKeyIsRegisteredOnce) {
  // Starts at 1 because each item is compared with the one before it.
  for (int i = 1; i < table_.Count(); ++i) {
    EXPECT_STRNE(table_.Item(i - 1).key, table_.Item(i).key);
  }
  // The total covers all six registrars, including keys without a row in kGeneralKeys, so adding
  // or dropping a registration changes this number.
  EXPECT_EQ(table_.Count(), 75);  // the general keys of the libraries up to the shell
}

TEST_F(ProgramSettingsTest, ValuesReadFromAFileStayInTheirRanges) {
  const struct {
    const char* key;
    const char* text;
    const std::int32_t* variable;
    // The outcome expected in the variable after Apply. 500 is over SaveRequestTime's maximum and
    // becomes 120, 10 is under EditorPoolWidth's minimum and becomes 64, and 63 lies within 0 to
    // 127 and stays. A switch is not clamped: 7 counts as on and is stored as -1.
    std::int32_t read;
  } cases[] = {
      {"SaveRequestTime", "500", &SaveRequestTime, 120},
      {"EditorPoolWidth", "10", &EditorPoolWidth, 64},
      {"RegularShutdown", "63", &RegularShutdown, 63},
      {"ShowLegal", "7", &ShowLegal, -1},
      {"RealTimePriority", "63", &RealTimePriority, 63},
  };
  for (const auto& c : cases) {
    table_.Apply(c.key, c.text);
    EXPECT_EQ(*c.variable, c.read) << c.key;
  }
}

// The never-chosen mark is 63, the top of the key's range of 0 to 63. With a lower maximum,
// reading the file would clamp the mark and it would look like a priority somebody picked.
TEST_F(ProgramSettingsTest, APriorityNeverChosenSurvivesTheSettingsFile) {
  // The file buffers are set up before the table is written or read, and released at the end of
  // the test.
  EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  table_.SetFileName("@AF\\Shell.Set");
  ASSERT_EQ(RealTimePriority, kRealTimePriorityNeverChosen);
  ASSERT_EQ(table_.Write(), Outcome::Done);
  // Overwrites the mark, so that the last check can pass only if Read brought the value back from
  // the file.
  RealTimePriority = 0;
  ASSERT_EQ(table_.Read(), Outcome::Done);
  EXPECT_EQ(RealTimePriority, kRealTimePriorityNeverChosen);
  ReleaseFileBuffers();
}

TEST(InterfaceSettings, TheMainScreensLayoutIdsAndColoursWithTheirDefaults) {
  ResetShellSettings();
  ShellColours = {};
  // This table is not sorted, so items stand in the order of registration: first the layouts, then
  // the colours. The checks on Item(0) and Item(kShellLayoutCount - 1) rely on that.
  SettingsTable table;
  RegisterInterfaceSettings(table);
  EXPECT_EQ(table.Count(), static_cast<std::int32_t>(kShellLayoutCount) + static_cast<std::int32_t>(kShellColourCount));
  EXPECT_STREQ(table.Item(0).key, "MainMenuContourLayout");
  EXPECT_STREQ(table.Item(kShellLayoutCount - 1).key, "TipOfTheDayWorkLayout");
  const std::int32_t index = table.FindKey("MainAreaColor");
  ASSERT_GE(index, 0);
  EXPECT_EQ(table.Item(index).type, 'C');
  EXPECT_EQ(ShellColours[kMainAreaColor], MakeColour(0, 0, 0));
  // A layout a skin does not give stays 0, itself a valid layout id.
  EXPECT_EQ(ShellLayouts[kTipOfTheDayWorkLayout], 0);
}

}  // namespace
}  // namespace velto::test
