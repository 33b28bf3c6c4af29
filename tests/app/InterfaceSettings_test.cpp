// The settings as the program registers them: each window library brings its
// own program settings, layouts and colours, and together they must still
// take every key a shipped skin gives, each exactly once.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include "app/ProgramSeams.h"
#include "app/ProgramSettingsReset.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/settings/Settings.h"
#include "kernel/StartUp.h"

namespace velto::test {
namespace {

// Fills a SettingsTable by running the registrars that InstallProgramSeams makes available through
// TheStartUpSeams, then checks its keys, types, ranges and defaults. One fixture runs the
// interface registrars after the layout settings, the other runs the program registrars, and each
// test gets a table of its own. The seams must be installed before the registrars are read, and
// TearDown resets settings and seams after each test. Folded lower-cases keys for the duplicate
// checks, so two keys that differ only in case count as the same.
std::string Folded(std::string text) {
  // tolower is undefined for negative values other than EOF, so a char that may be signed goes
  // through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class ProgramInterfaceSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProgramSeams();
    RegisterLayoutSettings(table_);
    for (const SettingsRegistrar registrar : TheStartUpSeams().interfaceSettings) registrar(table_);
  }
  void TearDown() override {
    ResetProgramSettings();
    ResetProgramSeams();
  }
  SettingsTable table_;
};

TEST_F(ProgramInterfaceSettings, NoKeyIsRegisteredTwice) {
  std::set<std::string> keys;
  for (int i = 0; i < table_.Count(); ++i) {
    // insert reports false in second when the folded key is already in the set, so the failure
    // names the later of the two entries.
    EXPECT_TRUE(keys.insert(Folded(table_.Item(i).key)).second) << table_.Item(i).key;
  }
  EXPECT_LT(table_.Count(), kMaxSettingItems) << "room is left for the next window's keys";
}

TEST_F(ProgramInterfaceSettings, EveryKeyOfTheShippedSkinsHasItsVariable) {
  // The parent of the default skin's folder holds the skins side by side, so each is found by its
  // folder name.
  const std::filesystem::path skins = std::filesystem::path(VELTO_DEFAULT_SKIN_DIR).parent_path();
  for (const char* skin : {"Default", "Light"}) {
    std::ifstream file(skins / skin / "Interface.Set");
    ASSERT_TRUE(file) << skin;
    int keys = 0;
    for (std::string line; std::getline(file, line);) {
      const std::size_t equals = line.find('=');
      // A line without an equals sign gives no key and is not counted.
      if (equals == std::string::npos) continue;
      ++keys;
      EXPECT_GE(table_.FindKey(line.substr(0, equals).c_str()), 0) << skin << ": " << line;
    }
    // Without this count, a file with no key lines would pass the loop unchecked.
    EXPECT_GT(keys, 100) << skin;
  }
}

// No skin file is read here, so each variable still holds what it had after registration.
TEST_F(ProgramInterfaceSettings, AColourASkinLacksKeepsItsWindowsDefault) {
  const struct {
    const char* key;
    ColourWord colour;
  } defaults[] = {{"KeyEditorNoteColor", MakeColour(0, 96, 255)},
                  {"ListEditorSelectedColor", MakeColour(128, 128, 128)},
                  {"WaveLaboDefaultForeColor", MakeColour(64, 64, 192)},
                  {"ProgramEditorKeyIndicatorColor", MakeColour(255, 0, 0)},
                  {"UpdateCurrentObjectForeColor", MakeColour(255, 255, 255)},
                  {"MainAreaColor", MakeColour(0, 0, 0)}};
  for (const auto& expected : defaults) {
    const std::int32_t index = table_.FindKey(expected.key);
    // Stops the test on a missing key, since the index is used to reach the table's item next.
    ASSERT_GE(index, 0) << expected.key;
    EXPECT_EQ(table_.Item(index).type, 'C');
    EXPECT_EQ(*static_cast<const ColourWord*>(table_.Item(index).variable), expected.colour) << expected.key;
  }
}

// The program table: what the window libraries add beside the shell's own.
class ProgramWindowSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProgramSeams();
    for (const SettingsRegistrar registrar : TheStartUpSeams().programSettings) registrar(table_);
  }
  void TearDown() override {
    ResetProgramSettings();
    ResetProgramSeams();
  }
  SettingsTable table_;
};

// The start registers the system's and the kernel's keys beside the
// libraries' in one table, sorted once: each key may be there only once.
TEST_F(ProgramWindowSettings, NoKeyOfTheWholeProgramTableIsRegisteredTwice) {
  // These two join the keys SetUp has already registered, so a clash between any of the groups
  // shows up.
  RegisterPlatformSettings(table_);
  RegisterKernelSettings(table_);
  std::set<std::string> keys;
  for (int i = 0; i < table_.Count(); ++i) {
    EXPECT_TRUE(keys.insert(Folded(table_.Item(i).key)).second) << table_.Item(i).key;
  }
  EXPECT_LT(table_.Count(), kMaxSettingItems) << "room is left for the next window's keys";
}

TEST_F(ProgramWindowSettings, EachWindowKeyHasItsTypeRangeAndDefaultOnce) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* key;
    char type;
    std::int32_t minimum, maximum;  // switches: 0, 1
    std::int32_t initial;
  } rows[] = {
      {"LoopComposerTrackSize", 'I', 0, 3, 3},
      {"ShowSongComposerPool", 'W', 0, 1, -1},
      {"ComposerTrackHeaderWidth", 'L', kMin, kMax, static_cast<std::int32_t>(MakeCode("MEDM"))},
      {"PlayRoomFontSize", 'I', 0, 2, 0},
      {"PlayRoomReceivesProgChanges", 'W', 0, 1, -1},
      {"PifxEditorWindowY", 'I', -1, 32000, -1},
      {"PifxEditorWindowX", 'I', -1, 32000, -1},
      {"LoopComposerMouseToolBoxMode", 'L', kMin, kMax, 0},
      {"ListEditorMouseToolBoxX", 'I', -32000, 32000, 0},
      {"SongComposerMouseToolBoxY", 'I', -32000, 32000, 0},
  };
  for (const auto& row : rows) {
    const std::int32_t index = table_.FindKey(row.key);
    ASSERT_GE(index, 0) << row.key;
    const SettingItem& item = table_.Item(index);
    EXPECT_EQ(item.type, row.type) << row.key;
    EXPECT_EQ(item.minimum, row.minimum) << row.key;
    EXPECT_EQ(item.maximum, row.maximum) << row.key;
    // Each variable is read as a 32-bit integer whatever its type letter, so a new row needs a key
    // whose variable has that width. The default is compared apart from the range: a 'W' row
    // expects -1 although its limits are 0 and 1.
    EXPECT_EQ(*static_cast<const std::int32_t*>(item.variable), row.initial) << row.key;
  }
  std::set<std::string> keys;
  for (int i = 0; i < table_.Count(); ++i) {
    EXPECT_TRUE(keys.insert(Folded(table_.Item(i).key)).second) << table_.Item(i).key;
  }
}

}  // namespace
}  // namespace velto::test
