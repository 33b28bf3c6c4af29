// The System Menu diagnostics: memory figures, MIDI driver counters and the
// eight spare values, reached from the menu with scripted keys.
#include "shell/developer/SystemMenu.h"

#include <csignal>
#include <string>

#include "PlayerWindowsTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/EventQueue.h"
#include "platform/system/StopSignals.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiSysex.h"

namespace velto {
namespace {

class SystemMenuTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    ClearMidiInfoCounters();
    DiagnosticValues().fill(0);
  }
  void TearDown() override {
    ClearMidiInfoCounters();
    DiagnosticValues().fill(0);
    PlayerWindowsTest::TearDown();
  }
  // A step that chooses row n of the System Menu once it shows.
  static void Choose(std::int32_t n) {
    Idle().push_back([n] { RetryLater() = !ChooseInPopUp(n); });
  }
  // Escape to the System Menu once it shows: no choice ends it.
  static void EndMenu() {
    Idle().push_back([] {
      RetryLater() = dynamic_cast<Chooser*>(FocusIactor) == nullptr;
      if (!RetryLater()) QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
  }
  // A key for the page once no pop-up list is left running.
  static void Key(std::int32_t key) {
    Idle().push_back([key] {
      if (ReadyFrontFrame() != nullptr && dynamic_cast<Chooser*>(FocusIactor) == nullptr) {
        QueueKeyDown(key, 0, 0, 0, 0);
      } else {
        RetryLater() = true;
      }
    });
  }
};

TEST_F(SystemMenuTest, MemoryLinesGiveBytesAndKilobytes) {
  HeapStatistics statistics;
  statistics.total = 4194304;
  statistics.live = 1048576 + 512;
  statistics.free = 2048;
  statistics.alignmentWaste = 100;
  statistics.topFree = 0;
  const auto lines = MemoryInfoLines(statistics);
  EXPECT_EQ(lines[0], "Total Mem Size=4194304 (4096K)");
  EXPECT_EQ(lines[1], "Used  Mem Size=1049088 (1024K)");
  EXPECT_EQ(lines[2], "Frag  Mem Size=2048 (2K)");
  EXPECT_EQ(lines[3], "Algn  Mem Size=100 (0K)");
  EXPECT_EQ(lines[4], "Free  Mem Size=0 (0K)");
}

TEST_F(SystemMenuTest, MidiInfoShowsTheCountersUntilF1ClearsThem) {
  MidiCounters().inData.store(12);
  MidiCounters().sysexRequests.store(5);
  MidiCounters().sysexDone.store(3);
  SysexCounters().errors.store(2);
  auto lines = MidiInfoLines();
  EXPECT_EQ(lines[0], "Mid_data_cnt=    12");
  EXPECT_EQ(lines[6], "Xid_error_cnt=     2");
  EXPECT_EQ(lines[11], "Xod_rqst-Xod_done=     2");
  Choose(3);                   // Midi Info
  Key(kKeyF1);                 // Init
  Key('X');                    // back to the menu
  EndMenu();
  RunSystemMenu();
  EXPECT_TRUE(Idle().empty());
  lines = MidiInfoLines();
  for (const std::string& line : lines) EXPECT_EQ(line.substr(line.size() - 6), "     0") << line;
}

// A page watched live looks only at keys: a stop signal (or a closed window)
// must still end it, and the menu after it, for the main loop to end.
TEST_F(SystemMenuTest, AStopSignalEndsAWatchedPageAndTheMenu) {
  const platform::StopSignalScope stops;
  static bool leftByKey = false;
  static int looks = 0;
  leftByKey = false;
  looks = 0;
  Choose(3);  // Midi Info
  Idle().push_back([] {
    if (ReadyFrontFrame() == nullptr || dynamic_cast<Chooser*>(FocusIactor) != nullptr) return;
    platform::NoteStop(SIGTERM);
  });
  // Still on the page long after: the user leaves it by a key.
  Idle().push_back([] {
    RetryLater() = ++looks < 200;
    if (RetryLater()) return;
    leftByKey = true;
    QueueKeyDown('X', 0, 0, 0, 0);
  });
  RunSystemMenu();
  Idle().clear();
  EXPECT_FALSE(leftByKey);
}

TEST_F(SystemMenuTest, DummiesAreShownClearedAndEdited) {
  DiagnosticValues()[0] = -5;
  DiagnosticValues()[7] = 2147483647;
  EXPECT_EQ(DiagnosticValueLines()[0], "Dm1=         -5");
  EXPECT_EQ(DiagnosticValueLines()[7], "Dm8= 2147483647");
  static std::vector<std::string> labels;
  labels.clear();
  Choose(4);  // Dummies
  Key(kKeyF1);
  Key(kKeyF1 + 1);  // F2: the dialog of the eight values
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) {
      RetryLater() = true;
      return;
    }
    for (std::int32_t i = 0; i < dialog->fieldCount; ++i) labels.emplace_back(dialog->fields[i].label);
    SetUpdaterValue(*FieldLabelled(dialog, "Dm3"), 77);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    if (dynamic_cast<FramedUpdate*>(FrontFrame()) != nullptr) {
      RetryLater() = true;
      return;
    }
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);  // back to the menu
  });
  EndMenu();
  RunSystemMenu();
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(labels, (std::vector<std::string>{"Dm1", "Dm2", "Dm3", "Dm4", "Dm5", "Dm6", "Dm7", "Dm8"}));
  EXPECT_EQ(DiagnosticValues()[0], 0) << "F1 cleared them";
  EXPECT_EQ(DiagnosticValues()[2], 77);
}

}  // namespace
}  // namespace velto
