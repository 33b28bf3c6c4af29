/*
 * Checks how text files of numbered programs become lists of named entries, how MIDI players are
 * tied to those lists, and which MIDI messages a selection sends. The parsing tests read text
 * straight into a buffer. The others write files below a temporary folder that VELTO_HOME points
 * to, put a list name into a player and reload, after which the player's loadedList leads to the
 * entries. The player table is static and outlives each fixture, so SetUp wipes and attaches it
 * and TearDown detaches it. The last sent programs and controller values are shared state too, so
 * the test that sets them also clears them.
 */
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "support/TempFolder.h"
#include "kernel/text/Format.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/MidiWords.h"
#include "model/objects/XProgramList.h"

namespace velto::test {
namespace {

std::array<MidiPlayer, kMidiPlayerCount>& Table() {
  static std::array<MidiPlayer, kMidiPlayerCount> table{};
  return table;
}

class XProgramListTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be checked for here.
    if (HasFatalFailure()) return;
    ::setenv("VELTO_HOME", folder_.path().c_str(), 1);
    std::filesystem::create_directories(folder_.path() / "XProgramLists");
    for (MidiPlayer& player : Table()) {
      std::memset(&player, 0, sizeof player);
      // LoadXProgramList answers 0 or more for a loaded list, so a field left at zero could pass
      // for a real one.
      player.loadedList = kNoLoadedList;
    }
    AttachMidiPlayerTable(Table().data());
    EXPECT_EQ(ObjxInit(MakeCode("HOT!")), Outcome::Done);
  }

  void TearDown() override {
    ObjxExit();
    AttachMidiPlayerTable(nullptr);
    ClearScriptedAnswers();
    ResetMidiPlayerDialogSeams();
    ::unsetenv("VELTO_HOME");
    ModelTest::TearDown();
  }

  void WriteList(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it. Binary mode keeps the line ends as the test wrote them.
    std::ofstream(folder_.path() / "XProgramLists" / (name + ".Txt"), std::ios::binary) << text;
  }

  // Reads a list from text into a buffer of `capacity` entries.
  struct Parsed {
    bool read = false;
    bool full = false;
    std::vector<XProgramEntry> entries;
  };
  // The list is a header with its entries directly behind it, so the buffer holds both. Entries
  // are copied out because the buffer ends with this call, and only after a successful read, when
  // count is valid.
  static Parsed Parse(const std::string& text, std::int32_t capacity = 64) {
    std::vector<std::byte> room(sizeof(XProgramList) + static_cast<std::size_t>(capacity) * sizeof(XProgramEntry));
    auto* list = reinterpret_cast<XProgramList*>(room.data());
    Parsed parsed;
    parsed.read = ParseXProgramList("L", text.data(), static_cast<std::int64_t>(text.size()), list, capacity, &parsed.full);
    if (parsed.read) parsed.entries.assign(list->Entries(), list->Entries() + list->count);
    return parsed;
  }
  static std::vector<std::array<int, 4>> Values(const Parsed& parsed) {  // format, values
    std::vector<std::array<int, 4>> rows;
    for (const XProgramEntry& e : parsed.entries) rows.push_back({e.format, e.values[0], e.values[1], e.values[2]});
    return rows;
  }
  static std::vector<std::string> Names(const Parsed& parsed) {
    std::vector<std::string> names;
    for (const XProgramEntry& e : parsed.entries) names.emplace_back(e.name);
    return names;
  }

  TempFolder folder_;
};

TEST_F(XProgramListTest, TheFirstLineNamesTheFormat) {
  // Neither the keyword nor the format depends on letter case. Each text gets one entry line, so a
  // list that was read has an entry whose format can be checked.
  const struct {
    const char* first;
    int format;  // -1: not read
  } cases[] = {{"format=p", 0}, {"Format=PP", 0}, {"Format=0P", 2}, {"FORMAT=3p", 3}, {"Format=03P", 4},
               {"Format=30P", 5}, {"Format=X", -1}, {"Fmt=P", -1}, {"", -1}};
  for (const auto& c : cases) {
    const Parsed parsed = Parse(std::string(c.first) + "\r\n1 One\r\n");
    EXPECT_EQ(parsed.read, c.format >= 0) << c.first;
    if (parsed.read) {
      EXPECT_EQ(parsed.entries.at(0).format, c.format) << c.first;
    }
  }
}

TEST_F(XProgramListTest, EntriesTakeTheValuesTheirFormatNames) {
  // A row holds the format and then the values in the order that format sends them. C0, C3 and PC
  // lines apply to the entries below them, and * stands for the entry's own number: with C0=* and
  // PC=5, "1 B" gives 1, 5. Without a *, the entry number becomes the program. Values keep only
  // their low byte, so 300 becomes 44.
  const struct {
    const char* text;
    std::vector<std::array<int, 4>> values;
  } cases[] = {
      {"Format=0P\nC0=2\n0 Grand Piano\n1 Bright Piano\n", {{2, 2, 0, 0}, {2, 2, 1, 0}}},
      {"Format=0P\nC0=*\nPC=5\n0 A\n1 B\n", {{2, 0, 5, 0}, {2, 1, 5, 0}}},
      {"Format=03P\nC0=1\nc3=2\n7 A\n", {{4, 1, 2, 7, }}},
      {"Format=30P\nC0=1\nC3=*\nPC=4\n9 A\n", {{5, 9, 1, 4}}},
      {"Format=3P\nC3=6\n3 A\n", {{3, 6, 3, 0}}},
      {"Format=P\n300 Big\n99999999999999999999 Huge\n", {{0, 300 & 0xFF, 0, 0}, {0, 0x63FFFFF & 0xFF, 0, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Values(Parse(c.text)), c.values) << c.text;
}

TEST_F(XProgramListTest, EntryNamesSkipOneSeparatorAreTrimmedAndShortened) {
  const Parsed parsed = Parse(
      "Format=P\r\n12Piano\r\n3\tTab  \r\n4\r\n5 A name that is much too long for a list entry\r\nnot an entry\r\n");
  // The one character after the number is dropped whatever it is, so "12Piano" loses its P.
  EXPECT_EQ(Names(parsed)[0], "iano");
  EXPECT_EQ(parsed.entries[0].values[0], 12);
  EXPECT_EQ(Names(parsed)[1], "Tab");
  EXPECT_EQ(Names(parsed)[2], "");
  EXPECT_EQ(Names(parsed)[3].size(), 31u);
  // The line without a leading number is passed over and does not end or spoil the list.
  EXPECT_EQ(parsed.entries.size(), 4u);
}

TEST_F(XProgramListTest, SortAlfaAnywhereSortsByteWise) {
  // The Sort line also covers the entry below it. Capitals come before small letters in byte
  // order, which puts "apple" last.
  EXPECT_EQ(Names(Parse("Format=P\n1 apple\n2 Zebra\nSort=Alfa\n3 Mango\n")),
            (std::vector<std::string>{"Mango", "Zebra", "apple"}));
}

TEST_F(XProgramListTest, AListWithoutRoomKeepsTheEntriesThatFit) {
  const Parsed parsed = Parse("Format=P\n1 A\n2 B\n3 C\n", 2);
  EXPECT_TRUE(parsed.full);
  // Parse copies entries only after a successful read, so this also shows that a full list still
  // counts as read.
  EXPECT_EQ(parsed.entries.size(), 2u);
}

TEST_F(XProgramListTest, ListNamesFromDataArePlainFileNames) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"General MIDI", true}, {"..\\Secrets", false}, {"a/b", false}, {"@AF", false}, {"..", false},
               {"", false}, {"C:List", false}, {"0123456789012345678901234567890123", false}, {".hidden", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainListName(c.name), c.plain) << c.name;
  WriteList("Outside", "Format=P\n1 A\n");
  EXPECT_EQ(LoadXProgramList("..\\XProgramLists\\Outside"), -1);
}

TEST_F(XProgramListTest, AListNameThatIsAFolderOrABadFileLoadsNothing) {
  // The folder carries the exact name a list file would have, so finding the name on disk is not
  // enough to load it.
  std::filesystem::create_directories(folder_.path() / "XProgramLists" / "Folder.Txt");
  WriteList("NoFormat", "Programs\n1 A\n");
  WriteList("Good", "Format=P\n1 A\n");
  EXPECT_EQ(LoadXProgramList("Folder"), -1);
  EXPECT_EQ(LoadXProgramList("NoFormat"), -1);
  EXPECT_GE(LoadXProgramList("Good"), 0);
}

TEST_F(XProgramListTest, PlayersNamingOneListShareItAndAMissingListShowsProgramNumbers) {
  WriteList("Synth", "Format=P\n0 Pad\n1 Bass\n");
  MidiPlayer* a = NewMidiPlayer();
  MidiPlayer* b = NewMidiPlayer();
  MidiPlayer* c = NewMidiPlayer();
  std::strcpy(a->xProgramList, "Synth");
  // Names that differ only in letter case must lead to the same loaded list.
  std::strcpy(b->xProgramList, "SYNTH");
  std::strcpy(c->xProgramList, "Missing");
  ReloadXProgramLists();
  EXPECT_NE(a->loadedList, kNoLoadedList);
  EXPECT_EQ(a->loadedList, b->loadedList);
  EXPECT_EQ(c->loadedList, kNoLoadedList);
  char text[256];
  XProgramName(1, MakePlayerId(kMidiPlayerKind, 0), text);
  EXPECT_STREQ(text, "Bass");
  // The list has two entries, so index 5 lies past its end.
  XProgramName(5, MakePlayerId(kMidiPlayerKind, 0), text);
  EXPECT_STREQ(text, "?");
  char expected[256];
  // Program numbers are shown from 1, so index 0 is expected as 1.
  Format("Program %i", expected, 1);
  XProgramName(0, MakePlayerId(kMidiPlayerKind, 2), text);
  EXPECT_STREQ(text, expected);
  XProgramName(0, MakePlayerId(kPatchKind, 2), text);
  EXPECT_STREQ(text, "No XProgramList");
}

TEST_F(XProgramListTest, TheCurrentEntryFollowsTheLastBankSelectsAndProgramSent) {
  // Entries are numbered across banks: A is 0 and B is 1 in bank 1, and C is 2 in bank 2. Program
  // 1 occurs twice, so only the value of controller 0 tells B from C.
  WriteList("Banks", "Format=0P\nC0=1\n0 A\n1 B\nC0=2\n1 C\n");
  MidiPlayer* player = NewMidiPlayer();
  player->outputChannel = 3;
  const PlayerId id = MakePlayerId(kMidiPlayerKind, 0);
  SetLastProgram(0, 3, 1);
  SetLastControllerValue(0, 3, 0, 2);
  EXPECT_EQ(CurrentXProgramIndex(id, nullptr), 1);  // without a list: the program
  std::strcpy(player->xProgramList, "Banks");
  ReloadXProgramLists();
  std::uint32_t packed = 0;
  EXPECT_EQ(CurrentXProgramIndex(id, &packed), 2);
  // The packed word carries the entry's format in the place of the status byte, followed by its
  // two values.
  EXPECT_EQ(packed, MidiWord(2, 2, 1));
  // No entry has bank 9, so with a list loaded the answer is -1 and not the bare program.
  SetLastControllerValue(0, 3, 0, 9);
  EXPECT_EQ(CurrentXProgramIndex(id, nullptr), -1);
  ClearMidiStateTables();
}

TEST_F(XProgramListTest, TheMessagesOfASelectionFollowItsFormat) {
  // Format 5 on channel 9 sends value 1 to controller 32, value 2 to controller 0 and value 3 as
  // the program, with the channel in the low four bits of the status: 0xB9, 0xB9, 0xC9. Format 4
  // swaps the two controllers. An unknown format such as 255 sends nothing.
  const struct {
    int format;
    int channel;
    std::vector<std::uint32_t> words;
  } cases[] = {
      {5, 9, {MidiWord(0xB9, 32, 1), MidiWord(0xB9, 0, 2), MidiWord(0xC9, 3, 0)}},
      {4, 0, {MidiWord(0xB0, 0, 1), MidiWord(0xB0, 32, 2), MidiWord(0xC0, 3, 0)}},
      {0, 1, {MidiWord(0xC1, 1, 0)}},
      {1, 1, {MidiWord(0xC1, 1, 0), MidiWord(0xC1, 2, 0)}},
      {2, 15, {MidiWord(0xBF, 0, 1), MidiWord(0xCF, 2, 0)}},
      {3, 2, {MidiWord(0xB2, 32, 1), MidiWord(0xC2, 2, 0)}},
      {255, 2, {}},
  };
  for (const auto& c : cases) {
    std::uint32_t w[3] = {9, 9, 9};
    const int count = MakeXProgramMessages(c.format, 1, 2, 3, c.channel, &w[0], &w[1], &w[2]);
    // Only the first count words are compared, so both the number of messages and their order are
    // checked.
    EXPECT_EQ(std::vector<std::uint32_t>(w, w + count), c.words) << c.format;
  }
}

TEST_F(XProgramListTest, NewPlayersPassEverythingButAllNotesOffUntilTheTableIsFull) {
  MidiPlayer* first = NewMidiPlayer();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->name, "MIDI Player");
  EXPECT_EQ(std::vector<int>(first->pass, first->pass + 5), std::vector<int>(5, 255));
  EXPECT_EQ(first->controllerMap[7], 7);
  // Controller 123 is All Notes Off in the MIDI standard; 255 in the map stands for a controller
  // that is not passed.
  EXPECT_EQ(first->controllerMap[123], 255);
  EXPECT_EQ(first->loadedList, kNoLoadedList);
  for (int i = 1; i < kMidiPlayerCount; ++i) ASSERT_NE(NewMidiPlayer(), nullptr);
  // The failing call shows a message box, and the scripted answer closes it without a user.
  ScriptAnswers({0});
  EXPECT_EQ(NewMidiPlayer(), nullptr);
  EXPECT_EQ(LastShownBox().text, "No more MIDI Players");
  DeleteMidiPlayer(&Table()[5]);
  EXPECT_EQ(MidiPlayerIndex(NewMidiPlayer()), 5);
}

TEST_F(XProgramListTest, PlayersAreFoundByPortAndChannel) {
  EXPECT_EQ(FirstMidiPlayerIndex(), 0);
  // Zeroed slots also hold port 0 and channel 0, so the search must skip unused slots and not just
  // compare the two numbers.
  EXPECT_EQ(FindMidiPlayer(0, 0), -1);
  // Slot 3 is filled directly, leaving the slots before it empty, which NewMidiPlayer would not
  // do.
  Table()[3] = {};
  InitMidiPlayer(&Table()[3]);
  Table()[3].outputPort = 1;
  Table()[3].outputChannel = 9;
  EXPECT_EQ(FirstMidiPlayerIndex(), 3);
  EXPECT_EQ(FindMidiPlayer(1, 9), 3);
  EXPECT_EQ(FindMidiPlayer(1, 8), -1);
}

TEST_F(XProgramListTest, TheDialogChoosesAListFileByRow) {
  WriteList("Zeta", "Format=P\n0 Z\n");
  WriteList("Alpha", "Format=P\n0 A\n");
  std::filesystem::create_directories(folder_.path() / "XProgramLists" / "Folder.Txt");
  Handle rows = nullptr;
  // Three rows are "Default" and the two files; the folder is left out. Rows are 32 bytes apart
  // and sorted, although Zeta was written first.
  ASSERT_EQ(ListXProgramListFiles(&rows), 3);
  const char* text = static_cast<const char*>((*rows)->Data());
  EXPECT_STREQ(text, "Default");
  EXPECT_STREQ(text + 32, "Alpha");
  EXPECT_STREQ(text + 64, "Zeta");
  TheObjectMemory().FreeHandle(rows);
  MidiPlayer* player = NewMidiPlayer();
  std::strcpy(player->xProgramList, "zeta");
  // Static, because a lambda without captures can still reach it.
  static std::int32_t shown = -1;
  InstallMidiPlayerDialogSeams({.edit = [](MidiPlayer* p, const char*, std::int32_t, std::int32_t* chosen) {
    shown = *chosen;
    *chosen = 1;
    // The emptied name shows that the player gets its old name back after the dialog.
    p->name[0] = '\0';
  }});
  EditMidiPlayer(player);
  // The dialog opens on the row of the player's current list, found without regard to case: "zeta"
  // is row 2. Choosing row 1 then stores "Alpha" and loads it.
  EXPECT_EQ(shown, 2);
  EXPECT_STREQ(player->xProgramList, "Alpha");
  EXPECT_STREQ(player->name, "MIDI Player");
  ASSERT_NE(player->loadedList, kNoLoadedList);
  EXPECT_STREQ(XProgramListData(player->loadedList)->name, "Alpha");
}

TEST_F(XProgramListTest, TheShippedListsAreRead) {
  const std::filesystem::path shipped = std::filesystem::path(VELTO_TEST_SOURCE_DIR) / "../assets/XProgramLists";
  int lists = 0;
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Parsed parsed = Parse(text, 256);
    EXPECT_TRUE(parsed.read) << entry.path();
    EXPECT_FALSE(parsed.full) << entry.path();
    EXPECT_GT(parsed.entries.size(), 4u) << entry.path();
    ++lists;
  }
  // Without this count, an empty folder would pass with no list checked.
  EXPECT_GE(lists, 3);
}

}  // namespace
}  // namespace velto::test
