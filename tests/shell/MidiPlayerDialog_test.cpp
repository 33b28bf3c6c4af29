// The "MIDI Player" dialog of the MIDI Players window's Edit button, run
// by the object model's EditMidiPlayer on a player and answered as a user
// would: OK keeps the edits, Cancel gives the record back whole.
#include "shell/midi/MidiPlayerDialog.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "model/objects/XProgramList.h"
#include "realtime/midi/MidiDriver.h"

namespace velto {
namespace {

// Each test queues its steps on Idle() and then calls EditMidiPlayer, which returns only when the
// dialog has closed, so the steps play the user from inside that call. They set fields directly or
// queue keys and clicks, and the checks on the player record come after the return. What the
// dialog displayed is handed out through the static members of Seen. SetUp and TearDown bracket
// this by installing the dialog's seams, writing two program list files and saving and restoring
// the global MIDI port settings.
class MidiPlayerDialogTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // set-up would go on over a half-made fixture.
    if (HasFatalFailure()) return;
    ASSERT_EQ(ObjxInit(MakeCode("HOT!")), Outcome::Done);
    MidiPlayerDialogSeams seams{};
    MidiPlayerDialogForModel(seams);
    InstallMidiPlayerDialogSeams(seams);
    // Both values are global and are changed by the tests, so they are saved before the first
    // write. With a count of 2 only ports 0 and 1 exist, which is what makes port 5 an unknown one
    // further down.
    savedPortCount_ = MidiOutputPortCount;
    savedPortName_ = MidiOutPortName(1);
    MidiOutputPortCount = 2;
    std::filesystem::create_directories(programFolder_ / "XProgramLists");
    // The dialog offers these files as rows counted from 0: Alpha is row 0 and Zeta is row 1.
    for (const char* name : {"Alpha", "Zeta"}) {
      std::ofstream(programFolder_ / "XProgramLists" / (std::string(name) + ".Txt")) << "Format=P\n0 First\n1 Second\n";
    }
  }
  void TearDown() override {
    MidiOutputPortCount = savedPortCount_;
    SetMidiOutPortName(1, savedPortName_.c_str());
    ResetMidiPlayerDialogSeams();
    ObjxExit();
    PlayerWindowsTest::TearDown();
  }

  // The dialog once it takes input; null (and the step runs again) before.
  static FramedUpdate* OpenDialog() {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    // The cast also gives null when another kind of frame is in front, so the step waits in that
    // case too.
    if (dialog == nullptr) RetryLater() = true;
    return dialog;
  }
  // Gives the text the field displays, not the number stored behind it. The label must be one the
  // dialog has, because the pointer found is dereferenced at once.
  static std::string Shown(FramedUpdate& dialog, const char* label) {
    ChooserEntry entry;
    FillUpdaterEntry(*FieldLabelled(&dialog, label), entry);
    return entry.text.data();
  }
  static std::vector<std::string> Labels(const FramedUpdate& dialog) {
    std::vector<std::string> labels;
    for (std::int32_t i = 0; i < dialog.fieldCount; ++i) labels.emplace_back(dialog.fields[static_cast<std::size_t>(i)].label);
    return labels;
  }

  // What the dialog showed when it opened.
  struct Seen {
    static inline std::vector<std::string> labels;
    static inline std::string list, port, channel;
  };

  std::int32_t savedPortCount_ = 0;
  std::string savedPortName_;
};

TEST_F(MidiPlayerDialogTest, OkKeepsTheEditsAndAnEmptiedNameBecomesMidiPlayer) {
  WithSkin();
  SetMidiOutPortName(1, "Synth");
  MidiPlayer& player = AddPlayer(5, "Piano");
  // Stored channels count from 0, so this 2 is displayed as "3".
  player.outputChannel = 2;
  std::strcpy(player.xProgramList, "zeta");  // a list named in other letters
  // This step edits and leaves the dialog open. The OK click waits for a second step, so that the
  // picture can be taken with the new values in place.
  Idle().push_back([] {
    FramedUpdate* dialog = OpenDialog();
    if (dialog == nullptr) return;
    Seen::labels = Labels(*dialog);
    Seen::list = Shown(*dialog, "XProgramList");
    Seen::channel = Shown(*dialog, "Output Channel");
    // The key goes to whichever field has the focus, and that is still Name because nothing has
    // moved it since the dialog opened.
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);  // empties the focused name
    SetUpdaterValue(*FieldLabelled(dialog, "Output Port"), 1);
    SetUpdaterValue(*FieldLabelled(dialog, "Output Channel"), 9);
    SetUpdaterValue(*FieldLabelled(dialog, "Transpose"), -12);
    SetUpdaterValue(*FieldLabelled(dialog, "Velocity"), 20);
    SetUpdaterValue(*FieldLabelled(dialog, "Pitch Bend"), 0);
  });
  Idle().push_back([] {
    FramedUpdate* dialog = OpenDialog();
    if (dialog == nullptr) return;
    // The values set directly are drawn as an edit would draw them.
    for (std::int32_t i = 0; i < dialog->fieldCount; ++i) DrawUpdaterValue(dialog->fields[static_cast<std::size_t>(i)], false);
    UpdateScreen();
    SavePicture("midi-player-dialog", *dialog);
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  EditMidiPlayer(&player);
  // An empty queue proves that both steps ran. A step left over would mean that Seen was not
  // filled or that OK was not clicked by the test.
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(Seen::labels, (std::vector<std::string>{"Name", "Output Port", "Output Channel", "Transpose", "Velocity",
                                                    "Notes", "Poly Pressure", "Program Changes", "After Touch",
                                                    "Pitch Bend", "XProgramList"}));
  EXPECT_EQ(Seen::list, "Zeta") << "the row of the list named, whatever its letters' case";
  EXPECT_EQ(Seen::channel, "3") << "channels count from 1";
  EXPECT_STREQ(player.name, "MIDI Player");
  EXPECT_EQ(player.outputPort, 1);
  EXPECT_EQ(player.outputChannel, 9);
  EXPECT_EQ(player.transpose, -12);
  EXPECT_EQ(player.velocity, 20);
  EXPECT_EQ(player.pass[0], 0xFF);
  // The pass bytes follow the labels from "Notes" onwards, so Program Changes is index 2 and Pitch
  // Bend is index 4. A byte of 0xFF lets the events through and 0 stops them.
  EXPECT_EQ(player.pass[4], 0) << "Pitch Bend switched off";
  // The list field was not touched, yet OK replaces the typed "zeta" with the spelling of the
  // file.
  EXPECT_STREQ(player.xProgramList, "Zeta");
  // This has to stop the test on failure, since the next line looks up the list's data by this
  // handle and dereferences it.
  ASSERT_NE(player.loadedList, kNoLoadedList);
  EXPECT_STREQ(XProgramListData(player.loadedList)->name, "Zeta");
}

TEST_F(MidiPlayerDialogTest, TheListRowChosenNamesTheListAndDefaultClearsIt) {
  const struct {
    const char* before;
    std::int32_t value;  // -1 "Default", then the files from 0
    const char* after;
  } cases[] = {{"", 0, "Alpha"}, {"ALPHA", 1, "Zeta"}, {"Zeta", -1, ""}, {"Gone", -1, ""}};
  for (const auto& c : cases) {
    MidiPlayer& player = AddPlayer(7, "Strings");
    std::strcpy(player.xProgramList, c.before);
    // Being static, the variable can be read by the step without a capture. It is set anew before
    // each step is queued.
    static std::int32_t value = 0;
    value = c.value;
    Idle().push_back([] {
      FramedUpdate* dialog = OpenDialog();
      if (dialog == nullptr) return;
      SetUpdaterValue(*FieldLabelled(dialog, "XProgramList"), value);
      QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
    });
    EditMidiPlayer(&player);
    EXPECT_TRUE(Idle().empty());
    EXPECT_STREQ(player.xProgramList, c.after) << c.before << " -> " << c.value;
    // The two sides must agree: no list is loaded exactly when the name ends up empty.
    EXPECT_EQ(player.loadedList == kNoLoadedList, c.after[0] == '\0') << c.before;
  }
}

TEST_F(MidiPlayerDialogTest, CancelGivesTheRecordBackWhole) {
  MidiPlayer& player = AddPlayer(9, "Bass");
  // Port 5 and transpose -128 are values the fields cannot hold, so Cancel can only bring them
  // back from a copy of the record, not by reading the fields.
  player.outputPort = 5;    // a port that is not open now
  player.transpose = -128;  // beyond what the field edits
  player.outputChannel = 4;
  player.pass[2] = 0;
  std::strcpy(player.xProgramList, "Alpha");
  ReloadXProgramLists();
  // The copy is taken after the lists are reloaded, so any change the reload makes to the record
  // is already part of it.
  const MidiPlayer before = player;
  Idle().push_back([] {
    FramedUpdate* dialog = OpenDialog();
    if (dialog == nullptr) return;
    Seen::port = Shown(*dialog, "Output Port");
    // Home and X would leave the name "X". Together with the fields set below, this makes sure
    // that Cancel has real changes to undo.
    QueueKeyDown(kKeyHome, 0, 0, 0, 0);
    QueueKeyDown('X', 0, 0, 0, 0);
    SetUpdaterValue(*FieldLabelled(dialog, "Output Port"), 0);
    SetUpdaterValue(*FieldLabelled(dialog, "Transpose"), 3);
    SetUpdaterValue(*FieldLabelled(dialog, "Program Changes"), -1);
    SetUpdaterValue(*FieldLabelled(dialog, "XProgramList"), 1);
  });
  Idle().push_back([] {
    FramedUpdate* dialog = OpenDialog();
    if (dialog == nullptr) return;
    QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));
  });
  EditMidiPlayer(&player);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(Seen::port, "Unknown Port");
  EXPECT_STREQ(player.name, "Bass");
  EXPECT_EQ(player.outputPort, 5);
  EXPECT_EQ(player.transpose, -128);
  EXPECT_EQ(player.pass[2], 0);
  EXPECT_STREQ(player.xProgramList, "Alpha");
  // The comparison covers the bytes in front of loadedList and stops there, so the handle itself
  // is not required to be equal.
  EXPECT_EQ(std::memcmp(&player, &before, offsetof(MidiPlayer, loadedList)), 0) << "every byte as it was";
}

TEST_F(MidiPlayerDialogTest, OkKeepsAPortThatIsNotOpenNow) {
  MidiPlayer& player = AddPlayer(11, "Lead");
  player.outputPort = 5;
  Idle().push_back([] {
    FramedUpdate* dialog = OpenDialog();
    if (dialog == nullptr) return;
    Seen::port = Shown(*dialog, "Output Port");
    // No Home comes first, so the character is added to the end of the name and does not replace
    // it.
    QueueKeyDown('2', 0, 0, 0, 0);  // "Lead2"
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  EditMidiPlayer(&player);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(Seen::port, "Unknown Port");
  EXPECT_STREQ(player.name, "Lead2");
  // Two ports are open, so a port field that wrote its value back within its range would have
  // changed the 5.
  EXPECT_EQ(player.outputPort, 5) << "only the name was edited";
}

}  // namespace
}  // namespace velto
