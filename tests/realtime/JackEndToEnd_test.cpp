// The whole engine on a real JACK server (dummy back-end) with a second
// client: what the engine plays arrives there in order and on time, what
// the client plays is recorded where it was played, and a server that
// stops and comes back is survived.
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "JackServer.h"
#include "MidiFake.h"
#include "TransportFixture.h"

namespace velto::test {
namespace {

using Clock = std::chrono::steady_clock;


// Waits (a bounded while) until `done` holds.
template <class Condition>
bool WaitFor(Condition done, std::chrono::seconds patience = std::chrono::seconds(15)) {
  const auto deadline = Clock::now() + patience;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}


// What the second client received: the word and when (microseconds).
struct Received {
  std::uint32_t word;
  std::uint64_t time;
};
std::array<Received, 512>& Arrivals() {
  static std::array<Received, 512> arrivals;
  return arrivals;
}
std::atomic<int>& ArrivalCount() {
  static std::atomic<int> count{0};
  return count;
}
void PeerInput(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  const int index = ArrivalCount().load(std::memory_order_relaxed);
  if (index >= static_cast<int>(Arrivals().size())) return;
  Arrivals()[static_cast<std::size_t>(index)] = {word, platform::MonotonicMicroseconds()};
  ArrivalCount().store(index + 1, std::memory_order_release);
}
std::vector<Received> NoteOnsArrived() {
  std::vector<Received> notes;
  const int count = ArrivalCount().load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const Received& r = Arrivals()[static_cast<std::size_t>(i)];
    if ((MidiWordByte(r.word, 0) & 0xF0) == 0x90 && MidiWordByte(r.word, 2) != 0) notes.push_back(r);
  }
  return notes;
}

// Microseconds of a tick distance at 120 BPM.
constexpr double kMicrosecondsPerTick = 500000.0 / 960.0;
// One JACK period of the test server (1024 frames at 48 kHz) and the
// engine's own timer period: how far an arrival may be off.
constexpr double kJackPeriodUs = 1024.0 / 48000.0 * 1e6;
constexpr double kToleranceUs = kJackPeriodUs + 4000.0;

class JackEndToEndTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    if (HasFatalFailure()) return;
    TheEngineSeams().midi = MidiDriverSeams();
    UseMidiSystem(nullptr);
    ClearMidiCounters();
    ResetSysexInput();
    RealTimePriority = 0;
  }
  void TearDown() override {
    StopRealTime(0);
    CloseMidiInputs();
    CloseMidiOutputs();
    platform::HostMidiSystem().CloseInput(kPeerSlot);
    platform::HostMidiSystem().CloseOutput(kPeerSlot);
    server_.reset();
    UseMidiSystem(nullptr);
    TransportTest::TearDown();
  }

  static constexpr int kPeerSlot = 7;

  // A song of three tracks (key, tick) on MIDI player 0.
  void MakeThreeTrackSong() {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    const std::vector<std::vector<Ticks>> tracks = {{0, 960, 1920, 2880}, {480, 1440}, {240, 2400}};
    for (std::size_t t = 0; t < tracks.size(); ++t) {
      Sequence* sequence = MakeSequence("T", kEndless);
      for (Ticks at : tracks[t]) AddNoteWith(sequence, at, 60 + 4 * static_cast<int>(t), 120);
      AddSongPart(song, sequence, static_cast<int>(t), 0, kEndless);
    }
  }

  // Plays the song through output port 1, wired to the peer's input, and
  // checks order and spacing of what arrives.
  void PlaySongToPeer() {
    ArrivalCount().store(0);
    platform::MidiSystem& host = platform::HostMidiSystem();
    ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, PeerInput, nullptr, false), platform::kMidiOk);
    ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk);
    MidiOutDevice[0] = FindDevice(ListMidiOutputs, ":MIDI In 8");
    ASSERT_GE(MidiOutDevice[0], 0);
    DisableAudio = 1;
    StartRealTime();
    ASSERT_TRUE(MidiOutputIsOpen(0));
    MakeThreeTrackSong();
    LocateTo(0);
    ASSERT_EQ(StartPlay(EventSource::User), -1);
    ASSERT_TRUE(WaitFor([] { return NoteOnsArrived().size() >= 8; }));
    StopPlay(EventSource::User);
    const std::vector<Received> notes = NoteOnsArrived();
    std::vector<int> keys;
    for (const Received& r : notes) keys.push_back(MidiWordByte(r.word, 1));
    EXPECT_EQ(keys, (std::vector<int>{60, 68, 64, 60, 64, 60, 68, 60}));
    const Ticks ticks[] = {0, 240, 480, 960, 1440, 1920, 2400, 2880};
    for (std::size_t i = 1; i < notes.size() && i < 8; ++i) {
      const double spacing = static_cast<double>(notes[i].time - notes[0].time);
      EXPECT_NEAR(spacing, ticks[i] * kMicrosecondsPerTick, kToleranceUs) << "note " << i;
    }
  }
  std::unique_ptr<JackServer> server_;
};

TEST_F(JackEndToEndTest, ListingDevicesSurvivesAServerThatStoppedAndANewOne) {
  server_ = std::make_unique<JackServer>();
  ASSERT_TRUE(server_->Up()) << server_->Log();
  platform::MidiSystem& host = platform::HostMidiSystem();
  ASSERT_EQ(host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice), platform::kMidiOk);
  EXPECT_GE(FindDevice(ListMidiInputs, ":MIDI Out 8"), 0);
  server_.reset();  // the server goes away under our clients
  server_ = std::make_unique<JackServer>();
  ASSERT_TRUE(server_->Up()) << server_->Log();
  EXPECT_EQ(FindDevice(ListMidiInputs, ":MIDI Out 8"), -1);  // that port died with its server
  EXPECT_EQ(host.CloseOutput(kPeerSlot), platform::kMidiOk);
  ASSERT_EQ(host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice), platform::kMidiOk);
  EXPECT_GE(FindDevice(ListMidiInputs, ":MIDI Out 8"), 0);
}

TEST_F(JackEndToEndTest, ASongOfThreeTracksArrivesAtTheClientInOrderAndOnTime) {
  server_ = std::make_unique<JackServer>();
  ASSERT_TRUE(server_->Up()) << server_->Log();
  PlaySongToPeer();
}

TEST_F(JackEndToEndTest, NotesTheClientPlaysAreRecordedWhereTheyWerePlayed) {
  server_ = std::make_unique<JackServer>();
  ASSERT_TRUE(server_->Up()) << server_->Log();
  platform::MidiSystem& host = platform::HostMidiSystem();
  ASSERT_EQ(host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice), platform::kMidiOk);
  MidiInDevice[0] = FindDevice(ListMidiInputs, ":MIDI Out 8");
  ASSERT_GE(MidiInDevice[0], 0);
  InitMidiPlayer(MidiPlayerAt(0));
  project()->midiInputPlayer = 0;
  for (PlayerId& route : project()->midiInputRouting) route = MidiInputPlayerId;
  project()->countIn = 0;
  MakeComposition(kSongComposition, "Song");
  DisableAudio = 1;
  StartRealTime();
  ASSERT_TRUE(MidiInputIsOpen(0));
  LocateTo(0);
  ASSERT_EQ(SetRecord(kRecordMidi), -1);
  ASSERT_TRUE(IsPlaying());
  const int keys[] = {60, 62, 64, 65};
  std::vector<std::uint64_t> sent;
  const auto start = Clock::now();
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(100 + 250 * i));
    sent.push_back(platform::MonotonicMicroseconds());
    ASSERT_EQ(host.SendShort(kPeerSlot, MidiWord(0x90, static_cast<std::uint8_t>(keys[i]), 100)), platform::kMidiOk);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(200 + 250 * i));
    ASSERT_EQ(host.SendShort(kPeerSlot, MidiWord(0x80, static_cast<std::uint8_t>(keys[i]), 0)), platform::kMidiOk);
  }
  ASSERT_TRUE(WaitFor([] { return MidiCounters().inData.load() >= 8; }));
  // The tick records what the input ring holds at its next period.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(SetRecord(kRecordOff), -1);
  StopPlay(EventSource::User);
  const Composition* song = CurrentComposition();
  ASSERT_NE(song->parts, nullptr);
  const std::vector<NoteRow> notes = Notes(song->parts->sequence);
  ASSERT_EQ(notes.size(), 4u);
  const double toleranceTicks = kToleranceUs / kMicrosecondsPerTick;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].key, keys[i]);
    EXPECT_NEAR(notes[i].length, 100000.0 / kMicrosecondsPerTick, toleranceTicks) << "note " << i;
    if (i == 0) continue;
    const double expected = static_cast<double>(sent[i] - sent[0]) / kMicrosecondsPerTick;
    EXPECT_NEAR(notes[i].position - notes[0].position, expected, toleranceTicks) << "note " << i;
  }
}

TEST_F(JackEndToEndTest, ASongArrivesOnTheAlsaSequencerToo) {
  if (!std::filesystem::exists("/dev/snd/seq")) {
    GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq is missing)";
  }
  ::setenv("JACK_DEFAULT_SERVER", "velto-no-such-server", 1);  // no JACK: the host takes ALSA
  PlaySongToPeer();
  ::unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace velto::test
