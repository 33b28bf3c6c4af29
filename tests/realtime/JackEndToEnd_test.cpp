// The whole engine on a real JACK server (dummy back-end) with a second
// client: what the engine plays arrives there in order and on time, what
// the client plays is recorded where it was played, and a server that
// stops and comes back is survived.
#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "JackPeer.h"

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

class JackEndToEndTest : public JackPeerTest {
 protected:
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

  // Plays the song once from the start; the first eight note-ons that
  // arrived.
  std::vector<Received> PlaySongOnce() {
    ArrivalCount().store(0);
    LocateTo(0);
    EXPECT_EQ(StartPlay(EventSource::User), -1);
    EXPECT_TRUE(WaitFor([] { return NoteOnsArrived().size() >= 8; }));
    StopPlay(EventSource::User);
    std::vector<Received> notes = NoteOnsArrived();
    if (notes.size() > 8) notes.resize(8);
    return notes;
  }

  // How far (microseconds) the worst note's distance from the first is off
  // the time its ticks stand for.
  static double WorstSpacingError(const std::vector<Received>& notes) {
    static constexpr Ticks kTicks[] = {0, 240, 480, 960, 1440, 1920, 2400, 2880};
    double worst = 0;
    for (std::size_t i = 1; i < notes.size(); ++i) {
      const double spacing = static_cast<double>(notes[i].time - notes[0].time);
      worst = std::max(worst, std::abs(spacing - static_cast<double>(kTicks[i]) * kMicrosecondsPerTick));
    }
    return worst;
  }

  // Plays the song through output port 1, wired to the peer's input, and
  // checks order and spacing of what arrives. The order must hold every
  // time; the spacing is measured on the wall clock, which a machine busy
  // with other work can spoil, so the song has three chances to arrive on
  // time.
  void PlaySongToPeer() {
    platform::MidiSystem& host = platform::HostMidiSystem();
    ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, PeerInput, nullptr, false), platform::kMidiOk);
    ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk);
    MidiOutDevice[0] = FindDevice(ListMidiOutputs, ":MIDI In 8");
    ASSERT_GE(MidiOutDevice[0], 0);
    DisableAudio = 1;
    StartRealTime();
    ASSERT_TRUE(MidiOutputIsOpen(0));
    MakeThreeTrackSong();
    double worst = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::vector<Received> notes = PlaySongOnce();
      std::vector<int> keys;
      for (const Received& r : notes) keys.push_back(MidiWordByte(r.word, 1));
      ASSERT_EQ(keys, (std::vector<int>{60, 68, 64, 60, 64, 60, 68, 60}));
      worst = WorstSpacingError(notes);
      if (worst <= kToleranceUs) break;
    }
    EXPECT_LE(worst, kToleranceUs);
  }

  // Records four notes the peer plays 250 ms apart into a new song: the
  // keys recorded and how far (ticks) the worst position or length is off
  // what the wall clock says was played.
  struct Take {
    std::vector<int> keys;
    double worstTicks = 0;
  };
  Take RecordFourNotes() {
    static constexpr int kKeys[] = {60, 62, 64, 65};
    platform::MidiSystem& host = platform::HostMidiSystem();
    SetCurrentComposition(MakeComposition(kSongComposition, "Song"));
    ClearMidiCounters();
    LocateTo(0);
    Take take;
    if (SetRecord(kRecordMidi) != -1 || !IsPlaying()) return take;
    std::vector<std::uint64_t> sent;
    const auto start = Clock::now();
    for (int i = 0; i < 4; ++i) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(100 + 250 * i));
      sent.push_back(platform::MonotonicMicroseconds());
      host.SendShort(kPeerSlot, MidiWord(0x90, static_cast<std::uint8_t>(kKeys[i]), 100));
      std::this_thread::sleep_until(start + std::chrono::milliseconds(200 + 250 * i));
      host.SendShort(kPeerSlot, MidiWord(0x80, static_cast<std::uint8_t>(kKeys[i]), 0));
    }
    EXPECT_TRUE(WaitFor([] { return MidiCounters().inData.load() >= 8; }));
    // The tick records what the input ring holds at its next period.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetRecord(kRecordOff);
    StopPlay(EventSource::User);
    const Composition* song = CurrentComposition();
    if (song->parts == nullptr) return take;
    const std::vector<NoteRow> notes = Notes(song->parts->sequence);
    for (std::size_t i = 0; i < notes.size() && i < sent.size(); ++i) {
      take.keys.push_back(notes[i].key);
      take.worstTicks = std::max(take.worstTicks, std::abs(notes[i].length - 100000.0 / kMicrosecondsPerTick));
      if (i == 0) continue;
      const double expected = static_cast<double>(sent[i] - sent[0]) / kMicrosecondsPerTick;
      take.worstTicks = std::max(take.worstTicks, std::abs(notes[i].position - notes[0].position - expected));
    }
    return take;
  }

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
  DisableAudio = 1;
  StartRealTime();
  ASSERT_TRUE(MidiInputIsOpen(0));
  // The keys must be right every time; positions and lengths are measured
  // against the wall clock, so a busy machine gets three chances.
  const double toleranceTicks = kToleranceUs / kMicrosecondsPerTick;
  Take take;
  for (int attempt = 0; attempt < 3; ++attempt) {
    take = RecordFourNotes();
    ASSERT_EQ(take.keys, (std::vector<int>{60, 62, 64, 65}));
    if (take.worstTicks <= toleranceTicks) break;
  }
  EXPECT_LE(take.worstTicks, toleranceTicks);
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
