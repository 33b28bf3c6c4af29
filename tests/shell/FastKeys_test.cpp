// FastKeys: which key events can carry one, the start-up file read at the
// module's start (bad files answered and the table kept), and the file
// written back at the end of the run without ever losing the previous one.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ShellFixture.h"
#include "gui/events/InputEvent.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/PathHost.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/commands/FastKeysFile.h"
#include "shell/run/MainModule.h"
#include "support/FileSizeLimit.h"
#include "support/IsolatedFolders.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// Follows FastKeys from key event to slot, to state word and to file. A slot number is 320 times
// the modifier combination plus the key, and the file holds a four-byte code per slot behind a
// ten-byte header. The file tests write an image byte by byte, load it and compare table, row
// states and message boxes, or save and compare the bytes. FastKeysChanged links loading and
// saving: dropping unknown codes sets it, and SaveChangedFastKeys writes only while it is set and
// clears it on success.
constexpr int kShiftF5 = 2560 + 304;

// The table entry of a character key pressed alone.
FourCC& CodeOfKeyAlone(const char key) { return FastKeyCodes()[SlotOfCombination({.key = key})]; }

TEST(FastKeyEvents, KeyEventsAndTheirSlots) {
  // Shift adds 2560 to the key, Cmd 320, Control and Alt together 1920. Shift with P (80) gives
  // 2640, and all four with F20 (319) give 4800 + 319 = 5119, the last slot.
  const struct {
    FourCC kind;
    std::int32_t key;
    std::int8_t shift, control, alt, cmd;
    int slot;  // -1: not a FastKey
  } cases[] = {
      {kKeyDown, 'a', 0, 0, 0, 0, 'a'},
      {kKeyDown, 'P', -1, 0, 0, 0, 2560 + 'P'},
      {kKeyDown, kKeyF1 + 4, -1, 0, 0, 0, kShiftF5},
      {kKeyDown, 'x', 0, -1, -1, 0, 1280 + 640 + 'x'},
      {kKeyDown, 255, 0, 0, 0, -1, 320 + 255},
      {kKeyDown, kKeyF20, -1, -1, -1, -1, 5119},
      {kKeyDown, kKeyEnter, 0, 0, 0, 0, kKeyEnter},  // keypad Enter is one
      {kKeyDown, kKeyEscape, 0, 0, 0, 0, -1},
      {kKeyDown, kKeyReturn, 0, 0, 0, 0, -1},
      {kKeyDown, kKeyTab, 0, 0, 0, 0, -1},
      {kKeyDown, kKeyUndo, -1, 0, 0, 0, -1},
      {kKeyDown, kKeyArrowUp, 0, 0, 0, 0, -1},
      {kKeyDown, kKeyPageDown, 0, -1, 0, 0, -1},
      {kKeyDown, 299, 0, 0, 0, 0, -1},
      {kKeyDown, 320, 0, 0, 0, 0, -1},
      {kKeyDown, 0, 0, 0, 0, 0, -1},
      {kKeyUp, 'a', 0, 0, 0, 0, -1},
      {kMouse, 'a', 0, 0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    MakeEvent(CurrentEvent, c.kind, static_cast<std::uint32_t>(c.key));
    CurrentEvent.shift = c.shift;
    CurrentEvent.control = c.control;
    CurrentEvent.alt = c.alt;
    CurrentEvent.cmd = c.cmd;
    // Filled with 9s so that a refused event can be seen to leave the caller's combination
    // untouched.
    FastKeyCombination combination{9, 9, 9, 9, 9};
    const bool found = KeyEventToFastKey(combination);
    if (c.slot < 0) {
      EXPECT_FALSE(found) << c.key;
      EXPECT_EQ(combination.key, 9) << "nothing written for " << c.key;
      continue;
    }
    EXPECT_TRUE(found) << c.key;
    EXPECT_EQ(SlotOfCombination(combination), c.slot) << c.key;
    // The way back is checked as well: slot 2040 must split into key 120 ('x') and modifiers that
    // lead to 2040 again.
    const FastKeyCombination back = CombinationOfSlot(c.slot);
    EXPECT_EQ(SlotOfCombination(back), c.slot);
    EXPECT_EQ(back.key, c.key);
  }
  CurrentEvent = InputEvent{};
}

TEST(FastKeyEvents, EachModifierSetsItsOwnStateBit) {
  // The combination lists Shift, Control, Alt and Cmd and then the key. The key stays below the
  // modifier bits: all four with F20 give 0xF000 | 0x13F = 0xF13F.
  const struct {
    FastKeyCombination combination;
    std::uint32_t state;
  } cases[] = {
      {{0, 0, 0, 0, 'a'}, 'a'},
      {{1, 0, 0, 0, 'a'}, kFastKeyShiftBit | 'a'},
      {{0, 1, 0, 0, 'a'}, kFastKeyControlBit | 'a'},
      {{0, 0, 1, 0, 'a'}, kFastKeyAltBit | 'a'},
      {{0, 0, 0, 1, 'a'}, kFastKeyCommandBit | 'a'},
      {{1, 1, 1, 1, kKeyF20}, kFastKeyShiftBit | kFastKeyControlBit | kFastKeyAltBit | kFastKeyCommandBit | kKeyF20},
  };
  for (const auto& c : cases) EXPECT_EQ(FastKeyState(c.combination), c.state) << std::hex << c.state;
  // The four bits are four different ones.
  EXPECT_EQ(kFastKeyShiftBit | kFastKeyControlBit | kFastKeyAltBit | kFastKeyCommandBit, 0xF000u);
}

class FastKeysTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal failure in the base only returns from the base's SetUp, so it has to be tested here
    // before going on.
    if (HasFatalFailure()) return;
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
    FastKeysTable = table_.data();
    ClearFastKeys();
    ClearFastKeyStates();
    FastKeysChanged = false;
    fs::create_directories(DataFolder());
  }

  void TearDown() override {
    ClearFastKeyStates();
    FastKeysChanged = false;
    ShellTest::TearDown();
  }

  // The user's own FastKeys, beside the settings; the program folder's copy
  // is read only until the user has one.
  static fs::path DataFolder() { return test::UserSettingsFolder(); }
  static fs::path StartUpFile() { return DataFolder() / "Startup.Fky"; }
  static fs::path ShippedFile() { return fs::path(std::getenv("VELTO_HOME")) / "Data" / "Startup.Fky"; }

  // Builds a whole file: eight marker characters, the version with its high byte first, then the
  // codes. Slots not listed stay zero. Slot 's' (115) starts at 10 + 4 * 115 = 470.
  static Bytes Image(std::uint16_t version, std::initializer_list<std::pair<int, FourCC>> slots) {
    Bytes bytes(kFastKeysFileBytes, 0);
    std::copy_n("VLT!FKEY", 8, bytes.begin());
    bytes[8] = static_cast<std::uint8_t>(version >> 8);
    bytes[9] = static_cast<std::uint8_t>(version);
    for (const auto& [slot, code] : slots) {
      // The shift runs 24, 16, 8, 0, so the code's first character comes first in the file
      // whatever the machine's byte order.
      for (int b = 0; b < 4; ++b) bytes[10 + 4 * slot + b] = static_cast<std::uint8_t>(code >> (24 - 8 * b));
    }
    return bytes;
  }

  static void WriteStartUpFile(const Bytes& bytes, const fs::path& path = StartUpFile()) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the caller goes on.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes ReadStartUpFile(const fs::path& path = StartUpFile()) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  static std::uint32_t StateOf(FourCC code) { return FindUserFunc(code)->fastKeyState; }

  alignas(8) std::array<std::byte, kFastKeysBytes> table_{};
};

TEST_F(FastKeysTest, WithoutTheFileNoCommandHasAKey) {
  // A code put in by hand shows that ResetFastKeys empties the table even when there is nothing to
  // load.
  FastKeyCodes()[7] = MakeCode("CTP!");
  ResetFastKeys();
  for (int i = 0; i < kFastKeyCount; ++i) ASSERT_EQ(FastKeyCodes()[i], 0u) << i;
  EXPECT_EQ(StateOf(MakeCode("CTP!")), 0u);
  EXPECT_TRUE(Boxes().empty());
}

// 's' is 115 and 't' is 116, so the row of YSSP ends up with 't'. For Shift+F5 the row's state
// holds the modifier bit, while FindFastKey gives the bare key 304.
TEST_F(FastKeysTest, TheStartUpFileBindsKeysAndStates) {
  // The same command twice: both slots work and the state names the higher.
  WriteStartUpFile(Image(2, {{kShiftF5, MakeCode("CTP!")}, {'s', MakeCode("YSSP")}, {'t', MakeCode("YSSP")}}));
  ResetFastKeys();
  EXPECT_EQ(FastKeyCodes()[kShiftF5], MakeCode("CTP!"));
  EXPECT_EQ(StateOf(MakeCode("CTP!")), 0x8000u | 304u);
  EXPECT_EQ(FindFastKey(MakeCode("CTP!")), 304);
  EXPECT_EQ(CodeOfKeyAlone('s'), MakeCode("YSSP"));
  EXPECT_EQ(StateOf(MakeCode("YSSP")), static_cast<std::uint32_t>('t'));
  EXPECT_FALSE(FastKeysChanged);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FastKeysTest, BadFilesKeepTheTableAndSayWhy) {
  // The file as the user finds it on the disk, not in the program's notation.
  char place[256];
  HostToProgramPath(StartUpFile().c_str(), place);
  // The cases keep pointers into this string, so it has to outlive them.
  const std::string refused = std::string("Couldn't load FastKeys from ") + place;
  // Version 0, version 1 and a file of the old size get the message about old FastKeys. A later
  // version, a wrong marker, one byte too few or too many and an empty file get the one that names
  // the path.
  const struct {
    Bytes bytes;
    const char* message;
  } cases[] = {
      {Image(1, {{'a', MakeCode("CTST")}}), "Cannot load old FastKeys (sorry)"},
      {Image(0, {{'a', MakeCode("CTST")}}), "Cannot load old FastKeys (sorry)"},
      {Bytes(kOldFastKeysFileBytes, 0), "Cannot load old FastKeys (sorry)"},
      {Image(3, {{'a', MakeCode("CTST")}}), refused.c_str()},
      {Bytes(kFastKeysFileBytes, 'x'), refused.c_str()},
      {Bytes(kFastKeysFileBytes - 1, 0), refused.c_str()},
      {Bytes(kFastKeysFileBytes + 1, 0), refused.c_str()},
      {Bytes{}, refused.c_str()},
  };
  for (const auto& c : cases) {
    ClearFastKeys();
    // Tells a kept table from a replaced one: q must still be there afterwards, and the a of the
    // bad file must not.
    CodeOfKeyAlone('q') = MakeCode("YSQT");
    Boxes().clear();
    WriteStartUpFile(c.bytes);
    // LoadFastKeys and not ResetFastKeys, which would empty the table itself and hide the
    // difference.
    LoadFastKeys(kStartUpFastKeysPath);
    EXPECT_EQ(CodeOfKeyAlone('q'), MakeCode("YSQT")) << c.message;
    EXPECT_EQ(CodeOfKeyAlone('a'), 0u) << c.message;
    EXPECT_TRUE(Showed(c.message)) << c.message << " size " << c.bytes.size();
  }
}

TEST_F(FastKeysTest, CodesOfNoCommandAreDroppedOnceAndTheCleanTableSavedAtTheEnd) {
  // Three entries have to go: two codes that name no command, in slots 1 and 5119, and one command
  // without a row. The message still comes only once.
  WriteStartUpFile(Image(2, {{1, MakeCode("ZZZ1")}, {'a', MakeCode("CTST")}, {900, MakeCode("YSXP")},
                             {5119, MakeCode("ZZZ3")}}));
  ResetFastKeys();
  EXPECT_EQ(std::count(Boxes().begin(), Boxes().end(), "Some FastKeys have to be redefined"), 1);
  EXPECT_TRUE(FastKeysChanged);
  EXPECT_EQ(FastKeyCodes()[1], 0u);
  EXPECT_EQ(FastKeyCodes()[900], 0u) << "a command without a row has no FastKey";
  EXPECT_EQ(FastKeyCodes()[5119], 0u);
  EXPECT_EQ(CodeOfKeyAlone('a'), MakeCode("CTST"));
  SaveChangedFastKeys();
  EXPECT_FALSE(FastKeysChanged);
  EXPECT_EQ(ReadStartUpFile(), Image(2, {{'a', MakeCode("CTST")}}));
}

TEST_F(FastKeysTest, SavingWritesTheWholeTableAndAFailedSaveKeepsTheOldFile) {
  const Bytes old = Image(2, {{'o', MakeCode("CTST")}});
  WriteStartUpFile(old);
  FastKeyCodes()[kShiftF5] = MakeCode("CTP!");
  FastKeysChanged = true;
  {
    // The table needs at least 20490 bytes, as slot 5119 ends at 10 + 4 * 5120, so a limit of 4096
    // stops the write partway. The limit ends with the block, and the second save below is free to
    // finish.
    const FileSizeLimit limit(4096);
    SaveChangedFastKeys();
  }
  EXPECT_TRUE(FastKeysChanged) << "still to be saved";
  EXPECT_EQ(ReadStartUpFile(), old);
  SaveChangedFastKeys();
  EXPECT_FALSE(FastKeysChanged);
  const Bytes saved = ReadStartUpFile();
  ASSERT_EQ(saved.size(), kFastKeysFileBytes);
  EXPECT_EQ(saved, Image(2, {{kShiftF5, MakeCode("CTP!")}}));
  EXPECT_EQ(saved[10 + 4 * kShiftF5], 'C');
  EXPECT_EQ(std::count_if(fs::directory_iterator(DataFolder()), fs::directory_iterator{}, [](const auto&) { return true; }),
            1)
      << "no temporary file left behind";
}

TEST_F(FastKeysTest, TheShippedKeysServeUntilTheUserSavesOwnOnes) {
  const Bytes shipped = Image(2, {{'s', MakeCode("CTST")}});
  WriteStartUpFile(shipped, ShippedFile());
  ResetFastKeys();
  EXPECT_EQ(CodeOfKeyAlone('s'), MakeCode("CTST"));
  // The shipped binding is in the table by now, so the user's file gets both and not just the
  // added one.
  CodeOfKeyAlone('p') = MakeCode("CTP!");
  FastKeysChanged = true;
  SaveChangedFastKeys();
  EXPECT_EQ(ReadStartUpFile(), Image(2, {{'s', MakeCode("CTST")}, {'p', MakeCode("CTP!")}}));
  ClearFastKeys();
  ResetFastKeys();
  EXPECT_EQ(CodeOfKeyAlone('p'), MakeCode("CTP!")) << "the user's own copy is read first";
  EXPECT_EQ(ReadStartUpFile(ShippedFile()), shipped) << "the program folder is not written";
}

TEST_F(FastKeysTest, UnchangedKeysAreNotWritten) {
  // The flag is false from SetUp, so the save leaves without creating a file.
  SaveChangedFastKeys();
  EXPECT_FALSE(fs::exists(StartUpFile()));
}

TEST_F(FastKeysTest, TheMainModuleStartLoadsTheFastKeysAndBuildsTheGrids) {
  WriteStartUpFile(Image(2, {{'g', MakeCode("CTUG")}}));
  EXPECT_EQ(InitMainModule(kPhaseHot), Outcome::Done);
  EXPECT_EQ(CodeOfKeyAlone('g'), MakeCode("CTUG"));
  EXPECT_EQ(StateOf(MakeCode("CTUG")), static_cast<std::uint32_t>('g'));
  ExitMainModule();
}

}  // namespace
}  // namespace velto::test
