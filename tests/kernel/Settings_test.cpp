/*
 * Checks the settings from a single value up to the whole load and save at start-up and exit. A
 * table binds each key to a variable, a type letter and a range; text enters through Apply or Read
 * and leaves through SettingToText or Write. LoadSettings fills two process-wide tables: the
 * program's, which holds the skin folder, and the interface's, whose file lies in that skin. The
 * user's copies take precedence over the shipped files. Tests that load those shared tables clear
 * them at the end, since the tables stay bound to this file's variables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "kernel/messages/Errors.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/text/Number.h"
#include "kernel/files/Path.h"
#include "kernel/settings/Settings.h"
#include "support/IsolatedFolders.h"
#include "support/RecordedBoxes.h"
#include "support/TempFolder.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// A table of one item of each letter, as the kernel registers them.
struct SampleSettings {
  std::int32_t logSize = 0;
  std::int32_t window = 0;
  std::int32_t colour = 0;
  // A "W" item is a yes-or-no value kept as -1 or 0 and written as 1 or 0.
  std::int32_t session = -1;
  char folder[256] = {};
  SettingsTable table;

  SampleSettings() {
    // The table writes to these members through their addresses, so the object has to stay where
    // it was built.
    EXPECT_EQ(table.Add("LogFileSize", 'L', &logSize, 0, 32000), Outcome::Done);
    EXPECT_EQ(table.Add("OSWindow_H", 'I', &window, 480, 32000), Outcome::Done);
    // The full 32-bit range means a colour is never clamped.
    EXPECT_EQ(table.Add("TheGrayoutColor", 'C', &colour, INT32_MIN, INT32_MAX), Outcome::Done);
    EXPECT_EQ(table.Add("FirstUserSession", 'W', &session, 0, 1), Outcome::Done);
    // For a text the upper bound is its longest length, 255, which with the terminator fills the
    // array.
    EXPECT_EQ(table.Add("GrafXFolder", 'S', folder, 0, 255), Outcome::Done);
    // Tests take indexes into the table after this point, since sorting moves the items.
    table.Sort();
  }
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELTO_HOME", folder_.path().c_str(), 1);
    ClearScriptedAnswers();
    // With the interface down a box takes a scripted answer instead of waiting for a user.
    GuiIsUp = 0;
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
  }
  void TearDown() override {
    ReleaseFileBuffers();
    ClearScriptedAnswers();
  }

  // Binary mode keeps line ends and control bytes exactly as the test gives them.
  void WriteText(const fs::path& relative, const std::string& text) const {
    fs::create_directories((folder_.path() / relative).parent_path());
    std::ofstream(folder_.path() / relative, std::ios::binary) << text;
  }
  std::string ReadText(const fs::path& relative) const {
    std::ifstream in(folder_.path() / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Gives the text of one item as a line without its line end. The key must be registered, because
  // its index is used unchecked.
  std::string Line(const SampleSettings& s, const char* key) const {
    const SettingItem& item = s.table.Item(s.table.FindKey(key));
    char line[256];
    SettingToText(line, item.key, item.type, item.variable);
    return line;
  }

  test::TempFolder folder_;
};

TEST_F(SettingsTest, ValuesAreClampedAndConvertedByLetter) {
  struct Case {
    const char* name;
    const char* value;
    // A pointer to member lets each case name the field it expects to change in a fresh object.
    std::int32_t SampleSettings::*field;
    std::int32_t expected;
  };
  // Keys match in any case. A number ends at the first character that does not belong to it, so
  // "12abc" gives 12 and " 5" gives 0. The overflow mark "+*****" also reads as 0 and is raised to
  // the minimum of 480. Twenty digits stop at the limit on the side of their sign instead of
  // wrapping, and any nonzero "W" value becomes -1.
  const Case cases[] = {
      {"logfilesize", "99999", &SampleSettings::logSize, 32000},
      {"logfilesize", "-5", &SampleSettings::logSize, 0},
      {"logfilesize", "-99999999999999999999", &SampleSettings::logSize, 0},
      {"logfilesize", " 5", &SampleSettings::logSize, 0},
      {"logfilesize", "12abc", &SampleSettings::logSize, 12},
      {"oswindow_h", "+*****", &SampleSettings::window, 480},
      {"oswindow_h", "99999999999999999999", &SampleSettings::window, 32000},
      {"firstusersession", "7", &SampleSettings::session, -1},
      {"firstusersession", "0", &SampleSettings::session, 0},
      {"thegrayoutcolor", "texture99", &SampleSettings::colour, 0x0F00'0054},  // the last texture, 15
  };
  for (const Case& c : cases) {
    // A new object for each case keeps an earlier value from passing for the result of this one.
    SampleSettings s;
    s.table.Apply(c.name, c.value);
    EXPECT_EQ(s.*c.field, c.expected) << c.name << "=" << c.value;
  }
  SampleSettings s;
  // An unknown key is ignored without touching any item.
  s.table.Apply("unknown", "1");
  s.table.Apply("grafxfolder", std::string(255, 'x').c_str());
  EXPECT_EQ(std::string(s.folder).size(), 255u);
}

TEST_F(SettingsTest, LinesOfEachLetter) {
  SampleSettings s;
  s.session = -1;
  // Ranges apply when a value is read, not when it is written, so 70000 appears unchanged although
  // the limit is 32000.
  s.logSize = 70000;
  s.window = 70000;
  std::strcpy(s.folder, "Skins\\Dark");
  s.colour = 0x0300'0054;  // texture 3
  EXPECT_EQ(Line(s, "FirstUserSession"), "FirstUserSession=1");
  EXPECT_EQ(Line(s, "LogFileSize"), "LogFileSize=70000");
  // 70000 exceeds the 32767 a signed 16-bit number can hold, so the overflow mark takes its place.
  EXPECT_EQ(Line(s, "OSWindow_H"), "OSWindow_H=+*****") << "an I item keeps 16 bits";
  EXPECT_EQ(Line(s, "GrafXFolder"), "GrafXFolder=Skins\\Dark");
  EXPECT_EQ(Line(s, "TheGrayoutColor"), "TheGrayoutColor=Texture3");
  char line[256];
  // An unknown type letter yields an empty line, not one with a key and no value.
  SettingToText(line, "Odd", 'Q', &s.logSize);
  EXPECT_STREQ(line, "");
}

TEST_F(SettingsTest, TableRegistrationSortAndLookUp) {
  SampleSettings s;
  // In sorted order the keys are FirstUserSession, GrafXFolder, LogFileSize, OSWindow_H and
  // TheGrayoutColor, which explains the indexes 1 and 3 below.
  EXPECT_STREQ(s.table.Item(0).key, "FirstUserSession");
  EXPECT_STREQ(s.table.Item(4).key, "TheGrayoutColor");
  EXPECT_EQ(s.table.FindKey("GRAFXFOLDER"), 1);
  EXPECT_EQ(s.table.FindVariable(&s.window), 3);
  EXPECT_EQ(s.table.FindVariable(&s.table), -1);

  SettingsTable full;
  std::int32_t value = 0;
  // Equal keys are accepted, so the limit counts items and not different names.
  for (int i = 0; i < kMaxSettingItems; ++i) EXPECT_EQ(full.Add("k", 'L', &value, 0, 1), Outcome::Done);
  // The refusal shows an error box, which needs an answer ready.
  ScriptAnswers({0});
  EXPECT_EQ(full.Add("k", 'L', &value, 0, 1), Outcome::Failed);
  EXPECT_EQ(LastShownBox().text, "Error : KRNL-417");
  EXPECT_EQ(full.Count(), kMaxSettingItems);
}

// Keys sort by their bytes taken as signed, capitals before small letters, a
// key before the longer keys it begins; a full table of keys given in
// reverse comes out in order.
TEST_F(SettingsTest, KeysSortByTheirSignedBytes) {
  std::int32_t value = 0;
  SettingsTable table;
  // Byte E9 is -23 when taken as signed, which puts it before "B" at 66 and "a" at 97.
  const char* const given[] = {"b", "ab", "a", "B", "\xE9x"};
  for (const char* key : given) ASSERT_EQ(table.Add(key, 'L', &value, 0, 1), Outcome::Done);
  table.Sort();
  const char* const sorted[] = {"\xE9x", "B", "a", "ab", "b"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(table.Item(i).key, sorted[i]) << i;

  std::vector<std::string> keys;
  // Starting at 1000 gives the numbers equal width, so their text order is their number order. The
  // list is complete before any c_str is taken, because growing it could move the strings.
  for (int i = 0; i < kMaxSettingItems; ++i) keys.push_back("Key" + std::to_string(1000 + i));
  SettingsTable full;
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) ASSERT_EQ(full.Add(key->c_str(), 'L', &value, 0, 1), Outcome::Done);
  full.Sort();
  for (int i = 0; i < kMaxSettingItems; ++i) EXPECT_EQ(full.Item(i).key, keys[static_cast<std::size_t>(i)]) << i;
}

// One damaged line between two good ones: the settings after it are read
// all the same, so the next exit writes none of them back lost.
TEST_F(SettingsTest, ABadLineLosesNoSettingAfterIt) {
  const char* const badLines[] = {
      "abc",                          // a stray word
      "   ",                          // blanks only
      "LogFileSize",                  // a key without its "="
      "\x01\x02\x7f\xff",               // binary bytes
      "[Section]",                    // another format's heading
      "# a comment",                  // another format's comment
      "\t\t",                         // tabs
  };
  for (const char* bad : badLines) {
    SampleSettings s;
    // The good lines also vary: blanks around the first key, a bare line feed after the second,
    // and a carriage return with line feed after the others.
    WriteText("Test.Set", std::string(" LogFileSize =10\r\n") + bad + "\r\nOSWindow_H=600\nGrafXFolder=x\r\n");
    s.table.SetFileName("@AF\\Test.Set");
    EXPECT_EQ(s.table.Read(), Outcome::Done) << bad;
    // Still 10 for the bad line that repeats this key without "=": such a line does not reset the
    // value.
    EXPECT_EQ(s.logSize, 10) << bad;
    EXPECT_EQ(s.window, 600) << bad;
    EXPECT_STREQ(s.folder, "x") << bad;
  }

  SampleSettings missing;
  missing.table.SetFileName("@AF\\Missing.Set");
  // A missing file is not an error, as on a first start, and the variables keep their defaults.
  EXPECT_EQ(missing.table.Read(), Outcome::Done);
  EXPECT_EQ(missing.session, -1);
}

TEST_F(SettingsTest, GarbageAndOverLongLinesAreReadSafely) {
  SampleSettings s;
  // The value is cut to 255 characters and the rest of the line is skipped, not taken for a new
  // line.
  std::string text = "GrafXFolder=" + std::string(5000, 'y') + "\r\n";
  text += std::string(3000, 'k') + "=1\r\n";
  // The last line has no line end and must still be read.
  text += "OSWindow_H=-99999\r\n\x01\x02\xff=\r\nLogFileSize=3";
  WriteText("Bad.Set", text);
  s.table.SetFileName("@AF\\Bad.Set");
  EXPECT_EQ(s.table.Read(), Outcome::Done);
  EXPECT_EQ(std::string(s.folder), std::string(255, 'y'));
  EXPECT_EQ(s.window, 480);
  EXPECT_EQ(s.logSize, 3);
}

TEST_F(SettingsTest, WriteInSortedOrderAndReadBack) {
  SampleSettings s;
  s.logSize = 12;
  s.window = 600;
  s.session = 0;
  std::strcpy(s.folder, "Skins\\Dark");
  s.table.SetFileName("@AF\\Data\\Out.Set");
  // Write does not make the folder, so it has to exist before.
  fs::create_directories(folder_.path() / "Data");
  ASSERT_EQ(s.table.Write(), Outcome::Done);
  const std::string written = ReadText("Data/Out.Set");
  // Everything before LogFileSize is compared, which shows both the order of the first keys and
  // the line ends.
  EXPECT_EQ(written.substr(0, written.find("LogFileSize")),
            "FirstUserSession=0\r\nGrafXFolder=Skins\\Dark\r\n");

  SampleSettings back;
  back.table.SetFileName("@AF\\Data\\Out.Set");
  ASSERT_EQ(back.table.Read(), Outcome::Done);
  EXPECT_EQ(back.logSize, 12);
  EXPECT_EQ(back.window, 600);
  EXPECT_EQ(back.session, 0);
  EXPECT_STREQ(back.folder, "Skins\\Dark");
}

TEST_F(SettingsTest, ATextOfTheFullLengthSurvivesWritingAndReading) {
  SampleSettings s;
  // With "GrafXFolder=" in front the line is 12 + 255 = 267 characters, so a limit of 255 for the
  // whole line would cut the value.
  const std::string longest(255, 'f');
  std::strcpy(s.folder, longest.c_str());
  s.table.SetFileName("@AF\\Out.Set");
  ASSERT_EQ(s.table.Write(), Outcome::Done);
  SampleSettings back;
  back.table.SetFileName("@AF\\Out.Set");
  ASSERT_EQ(back.table.Read(), Outcome::Done);
  EXPECT_EQ(std::string(back.folder), longest);
}

// LoadSettings registers through these, as start-up does.
std::int32_t loadedLogSize = 0;
std::int32_t loadedLayout = 0;
// Plain functions carry no object with them, so what they bind must live outside the tests.
void RegisterProgram(SettingsTable& table) {
  EXPECT_EQ(table.Add("LogFileSize", 'L', &loadedLogSize, 0, 32000), Outcome::Done);
  // The skin folder belongs to the program's table because it must be known before the interface
  // file can be located.
  EXPECT_EQ(table.Add("GrafXFolder", 'S', GrafXFolder, 0, 255), Outcome::Done);
}
void RegisterInterface(SettingsTable& table) {
  EXPECT_EQ(table.Add("MessageLayout", 'I', &loadedLayout, 0, 99), Outcome::Done);
}

TEST_F(SettingsTest, LoadSettingsPicksTheSkinAndReadsBothTables) {
  const SettingsRegistrar program[] = {&RegisterProgram};
  const SettingsRegistrar interface[] = {&RegisterInterface};
  const SettingsRegistrars registrars{program, interface};
  WriteText("Data/Velto.Set", "LogFileSize=7\r\n");
  WriteText("Skins/Dark/Interface.Set", "MessageLayout=5\r\n");
  // A folder without Interface.Set is no skin, so Dark remains the single candidate.
  WriteText("Skins/Empty/Other.Set", "");
  GrafXFolder[0] = '\0';
  SkinChoiceRequested = 0;
  EXPECT_EQ(LoadSettings(registrars), Outcome::Done);
  EXPECT_EQ(loadedLogSize, 7);
  EXPECT_STREQ(GrafXFolder, "Skins\\Dark");
  EXPECT_EQ(loadedLayout, 5);
  EXPECT_EQ(SkinChoiceRequested, 0) << "one skin leaves no choice";

  WriteText("Skins/Light/Interface.Set", "MessageLayout=6\r\n");
  // The load above stored Dark here; it is emptied so that the program has to pick again, now
  // between two skins.
  GrafXFolder[0] = '\0';
  EXPECT_EQ(LoadSettings(registrars), Outcome::Done);
  EXPECT_EQ(SkinChoiceRequested, -1);

  loadedLogSize = 0;
  EXPECT_EQ(SaveSettings(), Outcome::Done);
  // Drops the bindings so that a later test does not start with these items registered.
  ProgramSettings().Clear();
  InterfaceSettings().Clear();
}

// The program folder may be read-only: what the user changes goes to the
// user's own copies, which are read from then on.
TEST_F(SettingsTest, TheUsersCopiesAreWrittenAndThenReadBeforeTheShippedOnes) {
  const SettingsRegistrar program[] = {&RegisterProgram};
  const SettingsRegistrar interface[] = {&RegisterInterface};
  const SettingsRegistrars registrars{program, interface};
  WriteText("Data/Velto.Set", "LogFileSize=7\r\n");
  WriteText("Skins/Dark/Interface.Set", "MessageLayout=5\r\n");
  GrafXFolder[0] = '\0';
  ASSERT_EQ(LoadSettings(registrars), Outcome::Done);
  // Values unlike the shipped 7 and 5 show which copy a later load has read.
  loadedLogSize = 8;
  loadedLayout = 6;
  ASSERT_EQ(SaveSettings(), Outcome::Done);  // the first save makes the user's folder

  const fs::path user = test::UserSettingsFolder();
  const auto userText = [&](const char* name) {
    std::ifstream in(user / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Searched rather than compared whole, because the file also holds the skin folder's line.
  EXPECT_NE(userText("Velto.Set").find("LogFileSize=8"), std::string::npos);
  // The user's copy keeps the skin's path below the user's folder, so each skin has its own
  // settings.
  EXPECT_NE(userText("Skins/Dark/Interface.Set").find("MessageLayout=6"), std::string::npos);
  EXPECT_EQ(ReadText("Data/Velto.Set"), "LogFileSize=7\r\n");
  EXPECT_EQ(ReadText("Skins/Dark/Interface.Set"), "MessageLayout=5\r\n");

  // The shipped file now says 9, but the user's copy with 8 must still win.
  WriteText("Data/Velto.Set", "LogFileSize=9\r\n");  // a newer program
  ASSERT_EQ(LoadSettings(registrars), Outcome::Done);
  EXPECT_EQ(loadedLogSize, 8);
  EXPECT_EQ(loadedLayout, 6);
  ProgramSettings().Clear();
  InterfaceSettings().Clear();
}

TEST_F(SettingsTest, AnUnreadableProgramFileStillReadsTheInterface) {
  const SettingsRegistrar program[] = {&RegisterProgram};
  const SettingsRegistrar interface[] = {&RegisterInterface};
  fs::create_directories(folder_.path() / "Data" / "Velto.Set");  // a folder, not a file
  loadedLayout = 0;
  // Without a skin the interface file is taken from the program folder itself.
  WriteText("Interface.Set", "MessageLayout=9\r\n");
  std::strcpy(GrafXFolder, "");
  // The failure of the first file is reported, yet it does not stop the second from being read.
  EXPECT_EQ(LoadSettings({program, interface}), Outcome::Failed);
  EXPECT_EQ(loadedLayout, 9) << "the program starts on the skin's settings";
  // The shipped file is the program's own: nothing of the user's is in the
  // way, and it stays where it is.
  EXPECT_TRUE(PutAsideUnreadableSettings());
  EXPECT_TRUE(fs::is_directory(folder_.path() / "Data" / "Velto.Set"));
  ProgramSettings().Clear();
  InterfaceSettings().Clear();
}

// The user's own settings file cannot be read: it is kept under another name
// the message shows, and the next save writes a good file at its name.
TEST_F(SettingsTest, AnUnreadableUserFileIsPutAsideAndSaidWhere) {
  const SettingsRegistrar program[] = {&RegisterProgram};
  const SettingsRegistrar interface[] = {&RegisterInterface};
  const fs::path user = test::UserSettingsFolder();
  enum class Bad { Oversized, Folder, Fifo };
  for (const Bad bad : {Bad::Oversized, Bad::Folder, Bad::Fifo}) {
    // Each round starts from an empty folder, so neither the good file nor the one put aside in
    // the round before can affect it.
    fs::remove_all(user);
    fs::create_directories(user);
    switch (bad) {
      // 2 << 20 is 2097152 bytes, far more than a settings file needs, and must be refused.
      case Bad::Oversized: std::ofstream(user / "Velto.Set") << std::string(2 << 20, 'x'); break;
      case Bad::Folder: fs::create_directories(user / "Velto.Set"); break;
      // Opening a pipe for reading normally waits for a writer, so a plain open here would hang
      // the start.
      case Bad::Fifo: ASSERT_EQ(::mkfifo((user / "Velto.Set").c_str(), 0600), 0); break;
    }
    const test::RecordedBoxes boxes(0);
    loadedLogSize = 0;
    EXPECT_EQ(LoadSettings({program, interface}), Outcome::Failed);
    // Comes after the failed load and before the save, which needs the name free; a folder left
    // there could not be replaced by a file.
    ASSERT_TRUE(PutAsideUnreadableSettings());
    EXPECT_FALSE(fs::exists(user / "Velto.Set"));
    // symlink_status checks that the entry is there without following a link.
    EXPECT_TRUE(fs::exists(fs::symlink_status(user / "Velto.Set.unreadable")));
    ASSERT_FALSE(test::RecordedBoxTexts().empty());
    const std::string& said = test::RecordedBoxTexts().back();
    EXPECT_NE(said.find("Velto.Set.unreadable"), std::string::npos) << said;
    loadedLogSize = 11;
    // Loading 11 back proves that the new file is whole and that the one put aside is no longer
    // read.
    ASSERT_EQ(SaveSettings(), Outcome::Done);
    EXPECT_EQ(LoadSettings({program, interface}), Outcome::Done);
    EXPECT_EQ(loadedLogSize, 11);
  }
  ProgramSettings().Clear();
  InterfaceSettings().Clear();
}

TEST_F(SettingsTest, EditSettingsListsRegisteredVariablesOnly) {
  SampleSettings s;
  std::int32_t stranger = 0;
  int items[32];
  // The null pointer ends the list, so logSize after it is not reached. The unregistered variable
  // is skipped without leaving a gap, which makes the count 2 with the folder at position 1.
  EXPECT_EQ(SettingsDialogItems(s.table, {&s.window, &stranger, s.folder, nullptr, &s.logSize},
                                items),
            2);
  EXPECT_EQ(items[0], s.table.FindVariable(&s.window));
  EXPECT_EQ(items[1], s.table.FindVariable(s.folder));
}

}  // namespace
}  // namespace velto
