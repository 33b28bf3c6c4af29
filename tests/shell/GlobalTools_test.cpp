// The global tools of the shell on the big screen: the free MIDI player
// search, the MIDI In channel routing, the Info Desk and the MIDI Monitor,
// driven as a user drives them, with pictures of the desk and the monitor.
#include <array>
#include <cstring>
#include <string>

#include "PlayerWindowsTestSupport.h"
#include "support/TestTicks.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/TextEditor.h"
#include "gui/events/EventQueue.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/core/RealTimeEngine.h"
#include "shell/midi/FreeMidiPlayer.h"
#include "shell/developer/FullScreenTool.h"
#include "shell/developer/InfoDesk.h"
#include "shell/midi/MidiInRouting.h"
#include "shell/developer/MidiMonitor.h"
#include "shell/developer/PerformanceTest.h"
#include "shell/developer/SystemFunx.h"

namespace velto {
namespace {

// Runs the global tools against a project built by hand, and checks some of their functions alone.
// Tools that open a window or a list return only when it closes, so steps go into Idle() before
// the call; a step sets RetryLater() to be run again until its window is ready. Message boxes use
// up the answers given to ScriptAnswers in order, so ScriptedAnswersLeft tells whether the
// expected boxes came. The monitor test puts its own storage behind the input rings, fills them
// from a step and checks that nothing was removed.
constexpr PlayerId Midi(std::uint32_t index) { return MakePlayerId(kMidiPlayerKind, index); }

// The developer switch and the monitor's state are global and are reset before and after each
// test. The rings are detached at the end, since a test may have put its own storage behind them.
class GlobalToolsTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    SystemFunxEnabled = false;
    ResetMidiMonitor();
  }
  void TearDown() override {
    SystemFunxEnabled = false;
    ResetMidiMonitor();
    AttachInputRings(nullptr, nullptr, nullptr, nullptr);
    PlayerWindowsTest::TearDown();
  }

  // Puts one note per player into a new sequence of the project, 10 ticks apart: three players
  // give notes at 10, 20 and 30. A player may be of any kind, so patches can be mixed in.
  Sequence* SequenceWithNotesOn(std::initializer_list<PlayerId> players) {
    Sequence* sequence = NewSequence(project_, "Notes");
    Ticks at = 0;
    for (const PlayerId player : players) {
      Event* note = NewEventWith(kNoteEvent, player, at += 10, MidiWord(0x90, 60, 100), 100);
      InsertEvent(sequence, note, nullptr);
    }
    return sequence;
  }
  // Makes a part over the ticks 0 to 960 and puts it into the composition. The player is left as
  // NewPart made it; a test that needs another sets it on the result.
  static Part* AddPart(Composition* song, Sequence* sequence, int track) {
    Part* part = NewPart();
    part->sequence = sequence;
    part->track = static_cast<std::uint8_t>(track);
    part->start = 0;
    part->end = 960;
    InsertPart(song, part, nullptr);
    return part;
  }
  static std::vector<int> UsedIndices(const UsedPlayers& used) {
    std::vector<int> indices;
    for (std::size_t i = 0; i < used.size(); ++i) {
      if (used[i]) indices.push_back(static_cast<int>(i));
    }
    return indices;
  }
  // Chooses row n of the pop-up list once it shows.
  static void ChooseRow(std::int32_t n) {
    // Queued before the call that opens the list: the step runs again until ChooseInPopUp reports
    // that it could choose.
    Idle().push_back([n] { RetryLater() = !ChooseInPopUp(n); });
  }
};

// ---- Search Free MIDI Player

TEST_F(GlobalToolsTest, PartsMarkTheirTrackPlayersOrTheirEventsPlayers) {
  Composition* song = NewComposition(project_, kSongComposition, "Song");
  ASSERT_NE(song, nullptr);
  // The patch among the players must not show up in the results, because only MIDI players are
  // marked.
  Sequence* events = SequenceWithNotesOn({Midi(5), Midi(6), MakePlayerId(kPatchKind, 2)});
  // No part plays this sequence, so only the search over all sequences can find player 9.
  Sequence* unplayed = SequenceWithNotesOn({Midi(9)});
  ASSERT_NE(unplayed, nullptr);
  const struct {
    const char* what;
    PlayerId trackPlayer;
    std::vector<int> used;
  } cases[] = {
      {"a track on a MIDI player", Midi(3), {3}},
      {"a track on a patch", MakePlayerId(kPatchKind, 1), {}},
      {"a track on the events' players", OwnPlayerId, {5, 6}},
      {"a track without a player", NoPlayerId, {}},
  };
  Part* part = AddPart(song, events, 0);
  // The part hands the choice to its track, so each case is decided by the track's player; if that
  // is OwnPlayerId too, the events decide.
  part->player = OwnPlayerId;
  for (const auto& c : cases) {
    song->trackPlayers[0] = c.trackPlayer;
    UsedPlayers used{};
    MarkPlayersOfParts(*song, used);
    EXPECT_EQ(UsedIndices(used), c.used) << c.what;
  }
  UsedPlayers all{};
  MarkPlayersOfSequences(*project_, all);
  EXPECT_EQ(UsedIndices(all), (std::vector<int>{5, 6, 9})) << "players of parts alone count as free";
}

TEST_F(GlobalToolsTest, FreePlayersAreOfferedOneByOneUntilYes) {
  AddPlayer(0, "Piano");
  AddPlayer(1, "Strings");
  AddPlayer(2, "Bass");
  AddPlayer(3, "Drums");
  // Player 1 is taken by a note. Player 0 is the input player already and is still offered, since
  // only use by events counts here.
  SequenceWithNotesOn({Midi(1)});
  project_->midiInputPlayer = Midi(0);
  ChooseRow(2);            // "All Sequences"
  ScriptAnswers({1, 0});   // No to Piano, Yes to Bass
  SearchFreeMidiPlayer();
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(LastShownBox().text, "Bass is free. Set as MIDI Input player ?");
  EXPECT_EQ(LastShownBox().buttonCount, 3);
  EXPECT_EQ(project_->midiInputPlayer, Midi(2));

  ChooseRow(2);
  ScriptAnswers({1, 1, 1});  // No to every free player: the walk ends silently
  SearchFreeMidiPlayer();
  // Three refusals match the three free players, Piano, Bass and Drums, and the choice made before
  // stays.
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_EQ(LastShownBox().text, "Drums is free. Set as MIDI Input player ?");
  EXPECT_EQ(project_->midiInputPlayer, Midi(2));
}

// The ends of the player range: the first and the last player are offered
// like any other, and one used at either end is not.
TEST_F(GlobalToolsTest, TheFirstAndTheLastPlayerAreOfferedWhenFree) {
  constexpr std::int32_t kLast = kMidiPlayerCount - 1;
  const struct {
    const char* what;
    std::vector<std::int32_t> used;
    const char* offered;  // the first question asked; empty: none
  } cases[] = {
      {"both free", {}, "First is free. Set as MIDI Input player ?"},
      {"the first used", {0}, "Last is free. Set as MIDI Input player ?"},
      {"both used", {0, kLast}, ""},
  };
  AddPlayer(0, "First");
  AddPlayer(kLast, "Last");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (project_->sequences != nullptr) DeleteSequence(project_->sequences);
    std::vector<PlayerId> players;
    for (const std::int32_t index : c.used) players.push_back(Midi(static_cast<std::uint32_t>(index)));
    if (!players.empty()) {
      Sequence* sequence = NewSequence(project_, "Notes");
      Ticks at = 0;
      for (const PlayerId player : players) {
        InsertEvent(sequence, NewEventWith(kNoteEvent, player, at += 10, MidiWord(0x90, 60, 100), 100), nullptr);
      }
    }
    project_->midiInputPlayer = NoPlayerId;
    ChooseRow(2);  // "All Sequences"
    // One Yes: the first question asked is also the last, which makes the last box name the first
    // player offered.
    ScriptAnswers({0});
    SearchFreeMidiPlayer();
    if (c.offered[0] == '\0') {
      EXPECT_EQ(ScriptedAnswersLeft(), 1) << "no player was offered";
      ClearScriptedAnswers();
      EXPECT_EQ(project_->midiInputPlayer, NoPlayerId);
    } else {
      EXPECT_EQ(LastShownBox().text, c.offered);
      EXPECT_NE(project_->midiInputPlayer, NoPlayerId);
    }
  }
  UsedPlayers used{};
  Sequence* last = NewSequence(project_, "Last");
  InsertEvent(last, NewEventWith(kNoteEvent, Midi(kLast), 0, MidiWord(0x90, 60, 100), 100), nullptr);
  MarkPlayersOfSequences(*project_, used);
  EXPECT_TRUE(used[kLast]) << "the last player's events mark it";
}

TEST_F(GlobalToolsTest, TheCurrentCompositionScopeNeedsOne) {
  AddPlayer(0, "Piano");
  SetCurrentComposition(nullptr);
  ChooseRow(0);
  // No question about a player is expected, but the message box also needs an answer to close.
  ScriptAnswers({0});
  SearchFreeMidiPlayer();
  EXPECT_EQ(LastShownBox().text, "No current Composition");
  EXPECT_EQ(ScriptedAnswersLeft(), 0) << "the message took the answer; no player was offered";
}

// ---- MIDI In Channel Routing

TEST_F(GlobalToolsTest, ChannelRoutesAreEditedAndTheEngineFollowsThem) {
  AddPlayer(0, "Piano");
  AddPlayer(4, "Drums");
  project_->midiInputPlayer = Midi(0);
  // Cancel comes first, while the route still has its starting value; after OK it could not be
  // seen whether Cancel had left it alone.
  for (const bool ok : {false, true}) {
    Idle().push_back([ok] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      Updater* channel10 = FieldLabelled(dialog, "Channel 10 : ");
      ASSERT_NE(channel10, nullptr);
      ChooseInSoundField(*channel10, Midi(4));
      if (ok) SavePicture("midi-in-channel-routing", *dialog);
      QueueClickOn(*ButtonWithCode(dialog, ok ? kOkButtonCode : kCancelButtonCode));
    });
    EditMidiInChannelRouting();
    EXPECT_TRUE(Idle().empty());
    // Channels count from 1 on the screen and from 0 in the table, so Channel 10 is entry 9.
    EXPECT_EQ(project_->midiInputRouting[9], ok ? Midi(4) : MidiInputPlayerId) << "OK " << ok;
  }
  MidiInputRecord record{};
  // The low four bits of the status are the channel less one: 0x99 is a note on channel 10 and
  // takes that channel's own route.
  ASSERT_TRUE(BuildMidiInputRecord(*project_, MidiWord(0x99, 36, 100), record));
  EXPECT_EQ(record.destination, Midi(4)) << "channel 10 plays the drums";
  // 0x90 is channel 1, whose entry is still MidiInputPlayerId; the record gets the player that
  // this stands for, Midi(0).
  ASSERT_TRUE(BuildMidiInputRecord(*project_, MidiWord(0x90, 60, 100), record));
  EXPECT_EQ(record.destination, Midi(0)) << "channel 1 still follows the MIDI input player";
}

// ---- Info Desk

TEST_F(GlobalToolsTest, MemoryInfoGivesKilobytesAndCounts) {
  MemoryFigures memory;
  memory.application = 64u << 20;
  memory.grafix = 8u << 20;
  memory.objectTotal = 40u << 20;
  // Sizes are cut down to whole Kb: 2559 bytes are just under 2.5 Kb and show as 2, and the free
  // 40957.5 Kb show as 40957. The two shown figures therefore need not add up to the total.
  memory.objectUsed = 1536 + 1023;
  memory.objectFree = (40u << 20) - 2559;
  ObjectCensus census;
  census.projects = 1;
  census.events = 12;
  census.plugIns = 2;
  const std::vector<std::string> lines = MemoryInfoText(memory, census);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[1], "Total Application Memory : 65536 Kb");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Total Grafix Memory : 8192 Kb");
  EXPECT_EQ(lines[5], "Used Object Memory : 2 Kb") << "rounded down";
  EXPECT_EQ(lines[6], "Free Object Memory : 40957 Kb");
  EXPECT_EQ(lines[8], "# Projects : 1");
  EXPECT_EQ(lines[12], "# Events : 12");
  EXPECT_EQ(lines[17], "# Plugins : 2");
}

TEST_F(GlobalToolsTest, TheInfoDeskShowsMemoryAndSwitchesTheDeveloperMenuOn) {
  static std::string memoryTitle;
  memoryTitle.clear();
  Idle().push_back([] {
    auto* desk = dynamic_cast<FullScreenFrame*>(FrontFrame());
    if (desk == nullptr || desk->enableCount <= 0) {
      RetryLater() = true;
      return;
    }
    SavePicture("info-desk", *desk);
    QueueKeyDown('M', 0, 0, 0, 0);
  });
  Idle().push_back([] {
    Frame* window = FrontFrame();
    if (window == nullptr || dynamic_cast<FullScreenFrame*>(window) != nullptr) {
      RetryLater() = true;
      return;
    }
    memoryTitle = window->frameTitle.data();
    SavePicture("info-desk-memory", *window);
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  Idle().push_back([] {
    // Waits for the desk to come back to the front after Esc, or the key would go to the memory
    // window.
    RetryLater() = dynamic_cast<FullScreenFrame*>(FrontFrame()) == nullptr;
    if (!RetryLater()) QueueKeyDown('S', 0, -1, -1, 0);  // Control+Alt+S
  });
  Idle().push_back([] { QueueKeyDown('Q', 0, 0, 0, 0); });
  OpenInfoDesk();
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(memoryTitle, "Memory Info");
  EXPECT_TRUE(SystemFunxEnabled);
  EXPECT_EQ(dynamic_cast<FullScreenFrame*>(FrontFrame()), nullptr) << "the desk closed";
}

TEST_F(GlobalToolsTest, OnlyControlAltSOpensTheDeveloperMenu) {
  const struct {
    std::int8_t control;
    std::int8_t alt;
    bool stays;
    bool enabled;
  } cases[] = {{0, 0, false, false}, {-1, 0, false, false}, {0, -1, false, false}, {-1, -1, true, true}};
  for (const auto& c : cases) {
    SystemFunxEnabled = false;
    // No desk is opened here: the key is queued, waited for and handed straight to the handler,
    // whose result tells whether the desk stays.
    QueueKeyDown('S', 0, c.control, c.alt, 0);
    ASSERT_TRUE(WaitForKey(false));
    EXPECT_EQ(HandleInfoDeskEvent(), c.stays);
    EXPECT_EQ(SystemFunxEnabled, c.enabled);
  }
}

// The first row of the desk's system list measures the processor and asks
// whether to go on; Esc there stops before any voice starts.
TEST_F(GlobalToolsTest, ThePerformanceTestRunsFromTheSystemListAndStopsOnEscape) {
  ScriptAnswers({-1});
  QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);  // the list at the mouse opens with no row lit
  QueueKeyDown(kKeyReturn, 0, 0, 0, 0);     // its first row
  ShowSystemList();
  // Only the start is compared, as the measured speed differs from machine to machine.
  EXPECT_EQ(LastShownBox().text.rfind("ProcessorSpeed=+- ", 0), 0u) << LastShownBox().text;
  EXPECT_EQ(LastShownBox().buttonCount, 1);
  EXPECT_EQ(ScriptedAnswersLeft(), 0);

  // Each measurement of the processor is a second of copying under the
  // sanitizers, one after every voice: the test clock makes each take 5 s,
  // a processor too slow for a second voice, so each pass stops after its
  // first.
  struct StopsTicks {
    // Done in a destructor, so that the test clock is stopped even when the ASSERT below leaves
    // the test early.
    ~StopsTicks() { test::StopTestTicks(); }
  } stopsTicks;
  test::UseTestTicks(1000);
  test::SetTestTickStep(5000);
  ScriptAnswers({0, 0});
  const PolyphonyResult result = RunPerformanceTest();
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.clean, 1);
  EXPECT_EQ(result.filtered, 1);
  EXPECT_EQ(LastShownBox().text, "Counted 1 clean, and 1 filtered polyphones");
}

// ---- MIDI Monitor

TEST_F(GlobalToolsTest, MonitorCellsAndFilters) {
  // Four cells for the word's four bytes, status first; a short message fills three and the last
  // is 00.
  EXPECT_EQ(ShortMessageCells(MidiWord(0x90, 0x3C, 0x64)), (std::vector<std::string>{"90", "3C", "64", "00"}));
  MidiMonitorSettings settings;
  const struct {
    std::uint8_t status;
    std::int32_t showF8, showFE;
    bool shown;
  } cases[] = {{0xF8, -1, 0, true},  {0xF8, 0, 0, false}, {0xFE, -1, 0, false},
               {0xFE, -1, -1, true}, {0x90, 0, 0, true},  {0xB0, 0, 0, true}};
  // Each switch rules only its own status byte: -1 shows it and 0 hides it. Other statuses, such
  // as 0x90, pass with both switches off.
  for (const auto& c : cases) {
    settings.showF8 = c.showF8;
    settings.showFE = c.showFE;
    EXPECT_EQ(MonitorShows(MidiWord(c.status, 0, 0), settings), c.shown) << std::hex << int{c.status};
  }
}

TEST_F(GlobalToolsTest, LongSysexWrapsAcrossLinesThatFitTheTextLimit) {
  const struct {
    std::size_t bytes;
    // A byte takes two characters, with < before the first and > after the last. 126 bytes make 1
    // + 252 + 1 = 254 and still fit one line. With 127 the first line takes < and 126 bytes, 253
    // characters, and the last byte with > makes 3. 255 bytes split into 126, 126 and 3.
    std::vector<std::size_t> lineLengths;
  } cases[] = {{6, {14}}, {126, {254}}, {127, {253, 3}}, {255, {253, 252, 7}}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> message(c.bytes, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    const std::vector<std::string> lines = SysexMessageLines(message);
    std::vector<std::size_t> lengths;
    for (const std::string& line : lines) lengths.push_back(line.size());
    EXPECT_EQ(lengths, c.lineLengths) << c.bytes << " bytes";
    EXPECT_EQ(lines.front().substr(0, 3), "<F0");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), "F7>");
  }
}

TEST_F(GlobalToolsTest, TheMonitorShowsWhatArrivesWithoutTakingIt) {
  // The sizes the engine's rings take.
  static std::array<MidiInputEntry, 256> shortStorage{};
  // The storage is static because the rings point into it until TearDown detaches them, and
  // because the steps use it without capturing it.
  static std::array<std::uint8_t*, 128> sysexPointers{};
  // Room for 128 messages of up to 255 bytes, each in 256 bytes of which the first is the length.
  static std::array<std::uint8_t, 128 * 256> sysexBuffers{};
  static std::array<MidiInputRecord, 384> guiStorage{};
  AttachInputRings(shortStorage.data(), sysexPointers.data(), sysexBuffers.data(), guiStorage.data());
  static int looks = 0;
  static bool infoSeen = false;
  looks = 0;
  infoSeen = false;
  Idle().push_back([] {  // the info page, the first time only
    auto* monitor = dynamic_cast<FullScreenFrame*>(FrontFrame());
    RetryLater() = monitor == nullptr;
    if (RetryLater()) return;
    infoSeen = true;
    SavePicture("midi-monitor-info", *monitor);
    QueueKeyDown(' ', 0, 0, 0, 0);
  });
  Idle().push_back([] {
    // Timing clock F8 and active sensing FE are put in as well; shown or not, they have to stay in
    // the ring.
    MidiInputRing().Push({1, MidiWord(0x90, 0x3C, 0x64)});
    MidiInputRing().Push({2, MidiWord(0xF8, 0, 0)});
    MidiInputRing().Push({3, MidiWord(0xFE, 0, 0)});
    MidiInputRing().Push({4, MidiWord(0x80, 0x3C, 0x40)});
    std::uint8_t* message = sysexBuffers.data();
    const std::uint8_t bytes[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    message[0] = sizeof bytes;
    std::memcpy(message + 1, bytes, sizeof bytes);
    SysexMessageRing().Push(message);
    MidiInputRing().Push({5, MidiWord(0xB0, 0x07, 0x64)});
  });
  Idle().push_back([] {  // a few passes of the monitor's loop
    // The step is run twenty times, which gives the monitor's loop some passes to read both rings
    // before the picture and Esc.
    RetryLater() = ++looks < 20;
    if (RetryLater()) return;
    SavePicture("midi-monitor", *FrontFrame());
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  MidiMonitor();
  EXPECT_TRUE(Idle().empty());
  EXPECT_TRUE(infoSeen);
  // Five short messages and one sysex message went in; the monitor reads alongside the engine and
  // must not take them out.
  EXPECT_EQ(MidiInputRing().Count(), 5u) << "the engine's records are all still there";
  EXPECT_EQ(SysexMessageRing().Count(), 1u);

  Idle().push_back([] {  // a second start goes straight to the empty screen
    RetryLater() = dynamic_cast<FullScreenFrame*>(FrontFrame()) == nullptr;
    if (!RetryLater()) QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  });
  MidiMonitor();
  EXPECT_TRUE(Idle().empty());
}

}  // namespace
}  // namespace velto
