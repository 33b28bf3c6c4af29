// The record-function window as the user reaches it (the commands CTRC and
// CTRS) and drives it: notes arrive while it polls, Options clears keys,
// OK and Esc close it and hand the recording to the take-over.
#include <filesystem>
#include <string>
#include <vector>

#include "controls/updaters/FramedUpdate.h"
#include "editing/session/EditSession.h"
#include "editing/functions/FunctionCommands.h"
#include "editing/record/RecordFunctionWindow.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/player/Player.h"
#include "realtime/core/RecordingNotices.h"
#include "RecordTakeFixture.h"
#include "realtime/recording/Recording.h"
#include "realtime/player/Transport.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"

namespace velto::test {
namespace {

// Runs the user's commands through DoUserFunc, which comes back only once a window it opened has
// closed, so what happens inside is queued beforehand as steps in Idle(). A step that finds
// another frame in front, or too few notes, sets RetryLater and gets another turn. Played adds raw
// events to the engine's list, the window's polling turns them into notes in its session, and
// closing hands those to the take-over, whose new part TakenPart looks up. Steps must be queued in
// the order the screens appear, the answer to the take's dialog last.
class RecordFunctionWindowTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to be
    // noticed here before project_ is used.
    if (HasFatalFailure()) return;
    SetTestTickStep(1);  // the clock moves, so the window is polled
    ResetEditSession();
    InstallRecordingNotices({.takeStart = TakeStartAt, .stopped = TakeMidiRecording});
    ResetUserFuncActions();
    InstallSequenceFunctionActions();
    RecordMode.store(kRecordOff);
    // Engine tick count and song position both start at 0, so the times given to Played are
    // measured from 0.
    PublishPositions(0, 0, 0);
    SetRecordQuantise(false);
    project_->countIn = 0;
    project_->grid = BuiltInGrid(1);  // 1/8: 480 ticks
    song_ = NewComposition(project_, 'A', "Song");
    ASSERT_NE(song_, nullptr);
    SetCurrentComposition(song_);
    song_->leftLocator = 0;
    // The locators span a cycle of 3840 ticks, which the cycled test relies on when it plays its
    // second pass at 3840 + 1920.
    song_->rightLocator = 3840;
  }
  void TearDown() override {
    // A failed assertion can leave steps queued. They go first, so that none is left to run in a
    // later test's window.
    Idle().clear();
    AutoCycledRecord = 0;
    ThePlayer().playing.store(0);
    RecordMode.store(kRecordOff);
    // Events that no poll has taken are still in the engine's list and would otherwise reach the
    // next recording.
    FreeRecordedEvents();
    PublishPositions(0, 0, 0);
    ResetUserFuncActions();
    ResetRecordingNotices();
    ResetEditSession();
    SetTestTickStep(0);
    PlayerWindowsTest::TearDown();
  }

  static RecordFunctionWindow* ReadyWindow() {
    auto* window = dynamic_cast<RecordFunctionWindow*>(ReadyFrontFrame());
    // The cast gives null both when there is no frame and when another one is in front, such as
    // the step dialog. Either way the step is kept for a later turn.
    if (window == nullptr) RetryLater() = true;
    return window;
  }
  static void WhenWindow(std::function<void(RecordFunctionWindow&)> step) {
    // The step is copied into the queued lambda, because it runs after WhenWindow has returned.
    Idle().push_back([step] {
      if (RecordFunctionWindow* window = ReadyWindow()) step(*window);
    });
  }
  // Runs the step once the window's recording holds `count` events.
  static void WhenRecorded(int count, std::function<void(RecordFunctionWindow&)> step) {
    Idle().push_back([count, step] {
      RecordFunctionWindow* window = ReadyWindow();
      if (window == nullptr) return;
      // A note enters the session's recording only when its note-off has been paired with it, so
      // waiting for the count also waits for the releases: the six raw events of the stepped test
      // count as 3.
      if (Count(window->session->Recording()) < count) {
        RetryLater() = true;
        return;
      }
      step(*window);
    });
  }
  static int Count(const Sequence& sequence) {
    int n = 0;
    for (const Event* e = sequence.events; e != nullptr; e = e->Next()) ++n;
    return n;
  }
  // What the engine records of a key played at the engine tick count `time`.
  static void Played(Ticks time, int key, int velocity) {
    // Velocity 0 makes the event a note-off. The length given here is not the one the finished
    // note gets; that is worked out when the note is paired or put on a step.
    AppendRecordedEvent(NewEventWith(kNoteEvent, 0, time, MidiWord(0x90, static_cast<std::uint8_t>(key),
                                                                   static_cast<std::uint8_t>(velocity)),
                                     0xFFFFFFFFu));
  }
  static std::vector<int> Keys(const Sequence& sequence) {
    std::vector<int> keys;
    for (const Event* e = sequence.events; e != nullptr; e = e->Next()) keys.push_back(MidiWordByte(e->data, 1));
    return keys;
  }
  static std::vector<Ticks> Positions(const Sequence& sequence) {
    std::vector<Ticks> positions;
    for (const Event* e = sequence.events; e != nullptr; e = e->Next()) positions.push_back(e->position);
    return positions;
  }
  static void SaveEditingPicture(const std::string& name, const Iactor& frame) {
    const Rect area = frame.Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/editing-" + name + ".bmp", area, WindowPixels(area));
  }
  // A left click into the position line of the window.
  static void ClickInPosition(const RecordFunctionWindow& window) {
    const Rect b = window.Bounds();
    // The window's bounds are in screen coordinates and its client area is an offset within them,
    // so the two are added. With top 100, offset 20 and height 40 the click lands at y = 140.
    const std::int32_t y = b.top + window.clientOffsetY + window.clientHeight / 2;
    const std::int32_t x = b.left + window.clientOffsetX + window.clientWidth / 2;
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0);
    ScriptedInput::steps.push_back({y, x, 0, 10, {}});
  }
  // The part the take-over added, or null.
  const Part* TakenPart() const {
    // The session's temporary part sits on kRecordFunctionTrack and is passed over. The first
    // other part is returned, so a song must hold no older take when this is asked.
    for (const Part* p = song_->parts; p != nullptr; p = p->Next()) {
      if (p->track != kRecordFunctionTrack) return p;
    }
    return nullptr;
  }

  Composition* song_ = nullptr;
};

TEST_F(RecordFunctionWindowTest, SteppedRecordPlacesScriptedNotesAndOkHandsThemOver) {
  WhenWindow([](RecordFunctionWindow& window) {
    EXPECT_STREQ(window.frameTitle.data(), "Stepped Record");
    EXPECT_EQ(RecordMode.load(), kRecordArmed);
    EXPECT_FALSE(IsPlaying()) << "the transport does not run";
    // 60 and 64 are both down before either is released, so they share step 0. The step moves on
    // by the grid's 480 when 64 comes up, and 67 lands there. The times 10 to 15 give only the
    // order of the events, not their positions.
    Played(10, 60, 100);
    Played(11, 64, 100);
    Played(12, 60, 0);
    Played(13, 64, 0);
    Played(14, 67, 100);
    Played(15, 67, 0);
  });
  WhenRecorded(3, [](RecordFunctionWindow& window) {
    EXPECT_EQ(Positions(window.session->Recording()), (std::vector<Ticks>{0, 0, 480}));
    // Steps 0 and 480 have been filled, so the next note would go to 960.
    EXPECT_EQ(window.session->position, 960);
    QueueClickOn(*ButtonWithCode(&window, kOkButtonCode));
  });
  // Queued after the window's own steps, because the take-over asks only once OK has closed the
  // window.
  AnswerNextDialog(true);  // the take's "New Sequence"
  ASSERT_EQ(DoUserFunc(kRecordSteppedCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(RecordMode.load(), kRecordOff);
  EXPECT_EQ(CurrentRecordFunctionWindow(), nullptr);
  const Part* take = TakenPart();
  ASSERT_NE(take, nullptr) << "the take-over made a part for the recording";
  EXPECT_EQ(take->start, 0);
  EXPECT_EQ(Keys(*take->sequence), (std::vector<int>{60, 64, 67}));
  EXPECT_EQ(Positions(*take->sequence), (std::vector<Ticks>{0, 0, 480}));
  // The grid step less one tick, 480 - 1, and not the two ticks for which the key was held (10 to
  // 12).
  EXPECT_EQ(take->sequence->events->length, 479u);
}

TEST_F(RecordFunctionWindowTest, AClickAsksForTheStepAndCancelStillHandsOver) {
  WhenWindow([](RecordFunctionWindow& window) { ClickInPosition(window); });
  Idle().push_back([] {
    auto* dialog = dynamic_cast<FramedUpdate*>(ReadyFrontFrame());
    if (dialog == nullptr) return;
    Updater* field = FindInside<Updater>(dialog, [](Updater&) { return true; });
    // Inside a lambda ASSERT returns from the lambda only. The test itself goes on, and its later
    // checks have to notice that the dialog was not answered.
    ASSERT_NE(field, nullptr);
    SetUpdaterValue(*field, 1920);
    QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  // Cannot run while the step dialog is in front, since ReadyWindow then finds another frame, so
  // the position is read after the answer has been taken.
  WhenWindow([](RecordFunctionWindow& window) {
    EXPECT_EQ(window.session->position, 1920);
    Played(20, 72, 100);
    Played(21, 72, 0);
  });
  WhenRecorded(1, [](RecordFunctionWindow& window) { QueueClickOn(*ButtonWithCode(&window, kCancelButtonCode)); });
  AnswerNextDialog(true);
  EXPECT_EQ(DoUserFunc(kRecordSteppedCode), Outcome::Done);
  EXPECT_TRUE(Idle().empty());
  const Part* take = TakenPart();
  ASSERT_NE(take, nullptr) << "Cancel closes like OK";
  // The part starts at 0 and not at its first note; the 1920 is the note's position inside the
  // sequence.
  EXPECT_EQ(take->start, 0);
  EXPECT_EQ(Positions(*take->sequence), (std::vector<Ticks>{1920})) << "the note went to the step asked for";
}

TEST_F(RecordFunctionWindowTest, RecordOnACyclingSongStartsCycledRecordWhenAutoCycledRecordIsOn) {
  struct Case {
    const char* what;
    std::int32_t autoCycled;
    // -1 is a song that cycles, 0 one that does not.
    std::int8_t cycle;
    bool window;
  };
  const Case cases[] = {
      {"setting on, cycling", 1, -1, true},
      {"setting on, not cycling", 1, 0, false},
      {"setting off, cycling", 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutoCycledRecord = c.autoCycled;
    song_->cycle = c.cycle;
    bool opened = false;
    WhenWindow([&opened](RecordFunctionWindow& window) {
      opened = std::string(window.frameTitle.data()) == "Cycled Record";
      QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
    EXPECT_EQ(DoUserFunc(kRecordCode), Outcome::Done);
    EXPECT_EQ(opened, c.window);
    if (!c.window) {
      EXPECT_EQ(RecordMode.load(), kRecordMidi) << "a linear recording runs instead";
      // No window came, so the step is still queued. It holds a reference to this round's `opened`
      // and must not survive into the next round.
      Idle().clear();
      // The mode is stored directly instead of through SetRecord, so the linear recording just
      // ends here without a take to answer for.
      RecordMode.store(kRecordOff);
    }
    ThePlayer().playing.store(0);
  }
}

// Clear Key: a note played chooses the key; Return clears it, Esc clears nothing.
struct ClearKeyCase {
  const char* what;
  std::int32_t endingKey;
  // Keys in the order of their positions in the cycle, both in the window and later in the take.
  std::vector<int> keysLeft;
};

TEST_F(RecordFunctionWindowTest, CycledRecordClearsTheKeyPlayedUnlessEscEndsTheWait) {
  const ClearKeyCase cases[] = {
      {"Return after the note", kKeyReturn, {62}},
      {"Esc after the note", kKeyEscape, {60, 62, 60}},
  };
  for (const ClearKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    WhenWindow([](RecordFunctionWindow& window) {
      EXPECT_STREQ(window.frameTitle.data(), "Cycled Record");
      EXPECT_TRUE(IsPlaying()) << "playback starts";
      Played(100, 60, 100);
      Played(200, 60, 0);
      Played(960, 62, 100);
      Played(1000, 62, 0);
      // 3840 + 1920 folds to 1920, behind the 62 at 960, so the recording reads 60, 62, 60.
      // Clearing key 60 must therefore remove notes from both passes.
      Played(3840 + 1920, 60, 100);  // the second pass
      Played(3840 + 2000, 60, 0);
    });
    WhenRecorded(3, [](RecordFunctionWindow& window) {
      // The picture is made from the window's pixels, so outstanding drawing is done first.
      UpdateScreen();
      SaveEditingPicture("cycled-record", window);
      QueueClickOn(*ButtonWithCode(&window, kRecordOptionsCode));
    });
    Idle().push_back([] {
      RetryLater() = !ChooseInPopUp(1);  // "Clear Key"
    });
    Idle().push_back([c] {
      // Recording pauses while the key is asked for.
      if (RecordMode.load() != kRecordOff) {
        RetryLater() = true;
        return;
      }
      // This note only names the key and is not recorded: after Esc the recording still holds
      // three notes, not four.
      QueueMidiEvent(kMidiNote, 0, 0x90, 60, 100, 0);
      QueueKeyDown(c.endingKey, 0, 0, 0, 0);
    });
    WhenWindow([c](RecordFunctionWindow& window) {
      EXPECT_EQ(RecordMode.load(), kRecordArmed) << "and goes on afterwards";
      EXPECT_EQ(Keys(window.session->Recording()), c.keysLeft);
      ScriptAnswers({1});  // the take-over: not rotated into the cycle
      QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
    });
    AnswerNextDialog(true);
    EXPECT_EQ(DoUserFunc(kRecordCycledCode), Outcome::Done);
    EXPECT_TRUE(Idle().empty());
    ThePlayer().playing.store(0);
    const Part* take = TakenPart();
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(Keys(*take->sequence), c.keysLeft);
    Part* made = const_cast<Part*>(take);
    // TakenPart returns the first part it meets, so this round's take has to leave the song before
    // the next round looks for its own. Once unlinked, the part is the test's to free.
    RemovePart(made);
    FreePart(made);
  }
}

}  // namespace
}  // namespace velto::test
