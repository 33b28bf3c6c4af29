// The program field over a MIDI player with and without an XProgram list:
// its range, the message bytes kept with the number, and what it sends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/objects/MidiPlayer.h"
#include "model/objects/XProgramList.h"
#include "realtime/RealTimeFixture.h"
#include "shell/fields/ProgramField.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

// Drives one updater bound to one XProgramValue through set-up, the kInit event and value changes,
// then checks the range, the stored bytes and the MIDI words recorded by the real-time fixture.
// The number in the value is a position: a MIDI program without a list, an entry's index with one.
// Sending hangs on the global TxXProgOnUpdate, which each test starts with at -1.
class ProgramFields : public test::RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here.
    if (HasFatalFailure()) return;
    EXPECT_EQ(ObjxInit(MakeCode("HOT!")), Outcome::Done);
    TxXProgOnUpdate = -1;
  }
  void TearDown() override {
    ObjxExit();
    TxXProgOnUpdate = -1;
    RealTimeTest::TearDown();
  }
  // A list of three entries for player 0: plain program 5, bank 2 program 7
  // (controller 0 first), and bank 1 + 3 program 9 (controllers 0 and 32).
  void GiveListToPlayer() {
    const std::int64_t bytes = sizeof(XProgramList) + 3 * sizeof(XProgramEntry);
    Handle handle = TheObjectMemory().NewHandle(bytes);
    ASSERT_NE(handle, nullptr);
    auto* list = static_cast<XProgramList*>((*handle)->Data());
    std::memset(list, 0, static_cast<std::size_t>(bytes));
    std::strcpy(list->name, "Test");
    list->count = 3;
    // The second member is the format, which tells how the bytes are read: 0 has the program
    // first, 2 has it after one bank byte, 4 after two.
    const XProgramEntry entries[] = {{"Piano", 0, {5, 0, 0}}, {"Organ", 2, {2, 7, 0}}, {"Strings", 4, {1, 3, 9}}};
    std::memcpy(list->Entries(), entries, sizeof entries);
    const std::int32_t index = StoreXProgramList(handle);
    ASSERT_GE(index, 0);
    MidiPlayerAt(0)->loadedList = static_cast<std::uint8_t>(index);
  }
  std::vector<std::uint32_t> SentWords() const {
    std::vector<std::uint32_t> words;
    for (const test::SentMidi& sent : Sent()) words.push_back(sent.word);
    return words;
  }
  void Init() {
    // HandleEvent takes no argument; the event reaches the field through the shared CurrentEvent.
    MakeEvent(CurrentEvent, kInit);
    field_.HandleEvent();
  }

  Updater field_;
  XProgramValue value_{};
};

TEST_F(ProgramFields, APlayerWithoutAListOffersTheProgramNumbers) {
  value_.program = 130;
  InitProgramField(field_, "Program", &value_, MakePlayerId(kMidiPlayerKind, 0));
  EXPECT_EQ(field_.minimum, 0);
  EXPECT_EQ(field_.maximum, 127);
  EXPECT_EQ(value_.program, 0);  // beyond the range
  value_.program = 12;
  Init();  // the dialog opens: the bytes follow the program, nothing is sent
  EXPECT_EQ(value_.format, 0);
  EXPECT_EQ(value_.values[0], 12);
  EXPECT_TRUE(Sent().empty());
  SetUpdaterValue(field_, 42);
  EXPECT_EQ(value_.program, 42);
  EXPECT_EQ(SentWords(), std::vector<std::uint32_t>{MidiWord(0xC0, 42, 0)});
  // A value set later is clamped to the nearest end, 200 to 127, while InitProgramField turned 130
  // into 0.
  SetUpdaterValue(field_, 200);
  EXPECT_EQ(value_.program, 127);
}

TEST_F(ProgramFields, AListGivesNamesRangeAndTheEntrysMessages) {
  GiveListToPlayer();
  value_.program = 9;  // beyond the list's end
  InitProgramField(field_, "Program", &value_, MakePlayerId(kMidiPlayerKind, 0));
  EXPECT_EQ(field_.maximum, 2);
  EXPECT_EQ(value_.program, 0);
  ChooserEntry entry;
  // Index 2 picks "Strings", whose MIDI program is 9.
  SetUpdaterValue(field_, 2);
  FillUpdaterEntry(field_, entry);
  EXPECT_STREQ(entry.text.data(), "Strings");
  EXPECT_EQ(value_.format, 4);
  // The order matters: a bank select takes effect with the program change that follows it.
  EXPECT_EQ(SentWords(), (std::vector<std::uint32_t>{MidiWord(0xB0, 0, 1), MidiWord(0xB0, 32, 3),
                                                      MidiWord(0xC0, 9, 0)}));
  Sent().clear();
  // Zero stops the sending only; format and bytes still follow the chosen entry.
  TxXProgOnUpdate = 0;
  SetUpdaterValue(field_, 1);
  EXPECT_EQ(value_.format, 2);
  EXPECT_EQ(value_.values[1], 7);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ProgramFields, ASoundWithoutProgramsOffersOnlyTheFirstAndSendsNothing) {
  value_.program = 3;
  InitProgramField(field_, "Program", &value_, MakePlayerId(kMidiPlayerKind, 77));  // no such player
  EXPECT_EQ(field_.maximum, 0);
  EXPECT_EQ(value_.program, 0);
  SetUpdaterValue(field_, 0);
  EXPECT_TRUE(Sent().empty());
  ChooserEntry entry;
  FillUpdaterEntry(field_, entry);
  EXPECT_STREQ(entry.text.data(), "No XProgramList");
}

}  // namespace
}  // namespace velto
