// The MIDI Players window, the batches of new players and the default
// players of the first start.
#include "shell/midi/MidiPlayersWindow.h"

#include <string>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/dialogs/ListDialog.h"
#include "files/audio/SoundFiles.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/midi/MidiDriver.h"
#include "support/IsolatedFolders.h"

namespace velto {
namespace {

// Batches and default players are made by direct calls and checked in players_, the table of
// records in which an empty name marks a free one. The window itself is tested by queueing steps
// on Idle() before EditMidiPlayers, which returns once the last step has clicked OK. Questions the
// program asks on the way are answered from ScriptAnswers, which must be filled before the key or
// call that raises them. The fixture saves and restores the global port count and the names of the
// two ports that the tests rename.
class MidiPlayersWindowTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    savedPortCount_ = MidiOutputPortCount;
    for (int port = 0; port < 2; ++port) savedNames_.emplace_back(MidiOutPortName(port));
  }
  void TearDown() override {
    MidiOutputPortCount = savedPortCount_;
    for (int port = 0; port < 2; ++port) SetMidiOutPortName(port, savedNames_[port].c_str());
    // The window test puts its own edit function into the seams, and it must not reach the tests
    // that follow.
    ResetMidiPlayerDialogSeams();
    PlayerWindowsTest::TearDown();
  }

  // Lists the names in record order, unlike the window, which sorts them.
  std::vector<std::string> PlayerNames() const {
    std::vector<std::string> names;
    for (const MidiPlayer& player : players_) {
      if (player.name[0] != '\0') names.emplace_back(player.name);
    }
    return names;
  }

  std::int32_t savedPortCount_ = 0;
  std::vector<std::string> savedNames_;
};

// Channels count from 0 and both ends belong to the batch, so 0 to 11 is twelve players. Port and
// program list keep the defaults of NewPlayerBatch.
NewPlayerBatch Batch(const char* name, int first, int from, int to) {
  NewPlayerBatch batch;
  std::strcpy(batch.name, name);
  batch.firstIndex = first;
  batch.fromChannel = from;
  batch.toChannel = to;
  return batch;
}

TEST_F(MidiPlayersWindowTest, BatchNamesCountFromTheFirstIndex) {
  // The number is the first index plus the channel's distance from From, padded with zeros to the
  // width of the batch's last number. "Str" from 5 on channels 2 to 7 ends at 10, so channel 2
  // gives "05". "Bass" on channels 0 to 8 ends at 9 and needs one digit. A batch of one channel
  // gets no number.
  const struct {
    NewPlayerBatch batch;
    int channel;
    const char* name;
  } cases[] = {
      {Batch("Bass", 1, 0, 11), 0, "Bass01"},  {Batch("Bass", 1, 0, 11), 8, "Bass09"},
      {Batch("Bass", 1, 0, 11), 11, "Bass12"}, {Batch("Bass", 1, 0, 8), 0, "Bass1"},
      {Batch("Bass", 1, 0, 8), 8, "Bass9"},    {Batch("Bass", 1, 4, 4), 4, "Bass"},
      {Batch("Str", 5, 2, 7), 2, "Str05"},      {Batch("Str", 5, 2, 7), 7, "Str10"},
      {Batch("Pad", 90, 0, 15), 15, "Pad105"},  {Batch("TwelveLetter", 1, 0, 15), 15, "TwelveLetter16"},
  };
  for (const auto& c : cases) {
    char text[kMidiPlayerNameSize];
    BatchPlayerName(c.batch, c.channel, text);
    EXPECT_STREQ(text, c.name) << c.batch.name << " " << c.channel;
  }
}

TEST_F(MidiPlayersWindowTest, ABatchTakesFreeRecordsUntilTheyRunOut) {
  NewPlayerBatch batch = Batch("Bass", 1, 0, 11);
  batch.port = 1;
  batch.xProgramList = "General";
  EXPECT_EQ(MakePlayerBatch(batch), 12);
  EXPECT_STREQ(players_[0].name, "Bass01");
  EXPECT_EQ(players_[11].outputChannel, 11);
  EXPECT_EQ(players_[11].outputPort, 1);
  EXPECT_STREQ(players_[11].xProgramList, "General");
  EXPECT_EQ(players_[11].controllerMap[123], 0xFF);
  // Records 0 to 11 hold the first batch and 12 to 119 are filled here, which leaves 120 to 127,
  // eight records for the sixteen channels asked for next.
  for (int i = 12; i < 120; ++i) AddPlayer(i, "Taken");
  EXPECT_EQ(MakePlayerBatch(Batch("Str", 1, 0, 15)), 8) << "the channels left are skipped";
  // The eighth player is 1 + 7 = 8. It is still written with two digits, because the width comes
  // from the 16 the batch was to reach, not from the players made.
  EXPECT_STREQ(players_[127].name, "Str08");
  EXPECT_EQ(MakePlayerBatch(Batch("None", 1, 5, 2)), 0) << "From above To makes none";
}

TEST_F(MidiPlayersWindowTest, DefaultPlayersNameSixteenChannelsOfEveryPort) {
  MidiOutputPortCount = 2;
  SetMidiOutPortName(0, "Synth");
  SetMidiOutPortName(1, "A Port Name Of Thirty Letters!");
  // This player must be gone afterwards: the total below is exactly 2 ports times 16 channels.
  AddPlayer(40, "Old");
  ScriptAnswers({0});  // Auto Rename
  MakeDefaultMidiPlayers();
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  const std::vector<std::string> names = PlayerNames();
  ASSERT_EQ(names.size(), 32u);
  EXPECT_EQ(names[0], "Synth- 1");
  EXPECT_EQ(names[15], "Synth-16");
  // The port name is cut to twelve characters, blank included, so that the dash and a two-column
  // number still fit: 12 + 3 = 15 characters and the closing zero.
  EXPECT_EQ(names[16], "A Port Name - 1");
  EXPECT_EQ(names[31], "A Port Name -16");
  // Players are laid out port by port, so record 31 is 1 * 16 + 15, the last channel of port 1.
  EXPECT_EQ(players_[31].outputPort, 1);
  EXPECT_EQ(players_[31].outputChannel, 15);
  EXPECT_TRUE(std::filesystem::exists(test::UserSettingsFolder() / "Midiplayers.Set"));
  // The table is emptied first, so the names compared below can only have come from the file.
  ClearMidiPlayers();
  ASSERT_EQ(ReadMidiPlayers(), Outcome::Done);
  EXPECT_EQ(PlayerNames(), names) << "saved as made";
}

// What the steps saw while the window ran.
struct PlayersSeen {
  static inline std::vector<std::string> first, afterNew, afterNo, afterDelete, afterEdit;
  static inline int answersLeft = -1;
};

TEST_F(MidiPlayersWindowTest, TheWindowListsCreatesEditsAndDeletesPlayers) {
  AddPlayer(0, "Piano");
  AddPlayer(3, "Bass");
  AddPlayer(7, "Drums");
  // Stands in for the player dialog, so the edit button renames the player at once and no step has
  // to answer a second dialog.
  TheMidiPlayerDialogSeams().edit = [](MidiPlayer* player, const char*, std::int32_t, std::int32_t*) {
    std::strcpy(player->name, "Organ");
  };
  MidiOutputPortCount = 2;
  SetMidiOutPortName(1, "Synth");
  // The cast is unchecked, so this may be called only while the players window is in front, not
  // while the dialog for new players covers it.
  static auto list = [] { return &static_cast<ListDialog*>(FrontFrame())->list; };
  Idle().push_back([] {
    Frame* window = ReadyFrontFrame();
    if (window == nullptr) return;
    PlayersSeen::first = RowTexts(*list());
    QueueClickOn(*ButtonWithCode(window, MakeCode("NEW")));
  });
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) {
      RetryLater() = true;
      return;
    }
    // The name is written straight into the variable behind the field, without going through keys.
    // Channels 1 to 3 then give Str1 to Str3.
    std::strcpy(static_cast<char*>(FieldLabelled(dialog, "Name")->variable), "Str");
    SetUpdaterValue(*FieldLabelled(dialog, "From Channel"), 1);
    SetUpdaterValue(*FieldLabelled(dialog, "To Channel"), 3);
    SetUpdaterValue(*FieldLabelled(dialog, "Midi-Port"), 1);
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  Idle().push_back([] {
    Frame* window = ReadyFrontFrame();
    // The dialog for new players may still be in front after its OK click. The list must not be
    // read until the window is back.
    if (window == nullptr || dynamic_cast<ListDialog*>(window) == nullptr) {
      RetryLater() = true;
      return;
    }
    PlayersSeen::afterNew = RowTexts(*list());
    SavePicture("midi-players", *window);
    SetChooserPosition(*list(), 0, 0, false);  // Bass
    ScriptAnswers({1});                        // No: keeps it
    QueueKeyDown(kKeyDelete, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    if (ReadyFrontFrame() == nullptr) return;
    PlayersSeen::afterNo = RowTexts(*list());
    // With no answer left over, the question was really asked. Otherwise a Delete key that did
    // nothing would look the same as answering No.
    PlayersSeen::answersLeft = ScriptedAnswersLeft();
    ScriptAnswers({0});  // Yes
    QueueKeyDown(kKeyBackspace, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    Frame* window = ReadyFrontFrame();
    if (window == nullptr) return;
    PlayersSeen::afterDelete = RowTexts(*list());
    // Bass has left the list, so row 0 is now Drums, the player in record 7.
    SetChooserPosition(*list(), 0, 0, false);  // Drums
    QueueClickOn(*ButtonWithCode(window, MakeCode("UPD")));
  });
  Idle().push_back([] {
    Frame* window = ReadyFrontFrame();
    if (window == nullptr) return;
    PlayersSeen::afterEdit = RowTexts(*list());
    QueueClickOn(*ButtonWithCode(window, kOkButtonCode));
  });
  EditMidiPlayers();
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(PlayersSeen::first, (std::vector<std::string>{"Bass", "Drums", "Piano"}));
  EXPECT_EQ(PlayersSeen::afterNew, (std::vector<std::string>{"Bass", "Drums", "Piano", "Str1", "Str2", "Str3"}));
  EXPECT_EQ(PlayersSeen::afterNo, PlayersSeen::afterNew) << "answering No keeps the player";
  EXPECT_EQ(PlayersSeen::answersLeft, 0);
  EXPECT_EQ(PlayersSeen::afterDelete, (std::vector<std::string>{"Drums", "Piano", "Str1", "Str2", "Str3"}));
  EXPECT_EQ(PlayersSeen::afterEdit, (std::vector<std::string>{"Organ", "Piano", "Str1", "Str2", "Str3"}));
  // Records 0, 3 and 7 were taken when the batch was made, so Str1 went into record 1. Its channel
  // is the 1 set as From Channel.
  EXPECT_EQ(players_[1].outputChannel, 1) << "the new players took the first free records";
  EXPECT_EQ(players_[1].outputPort, 1) << "on the port chosen by name";
  // Record 3 held Bass, and deleting it emptied the name, which makes the record free again.
  EXPECT_EQ(players_[3].name[0], '\0');
  ClearMidiPlayers();
  ASSERT_EQ(ReadMidiPlayers(), Outcome::Done) << "saved when the window closed";
  EXPECT_STREQ(players_[7].name, "Organ");
}

}  // namespace
}  // namespace velto
