// The whole engine on a real JACK server (dummy back-end) with a second
// client: what the engine plays arrives there in order and on time, what
// the client plays is recorded where it was played, and a server that
// stops and comes back is survived.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JackPeer.h"
#include "realtime/midi/MidiInput.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

// Microseconds of a tick distance at 120 BPM.
constexpr double kMicrosecondsPerTick = 500000.0 / 960.0;
// The engine's timer sends a note within one of its periods (at most 2 ms)
// of its time; the MIDI library puts it at the start of the next JACK
// cycle. A note's distance from another, on the clock of the peer's cycles,
// is off the time its ticks stand for by at most one JACK period and the
// timer's period (with room for the timer's jitter).
constexpr double kTimerSlackUs = 4000.0;
// A machine busy with other work can starve the engine's timer and the
// server (neither runs with real-time scheduling in these tests), which are
// then late in any clock: an attempt allows besides how late the machine
// ran things meanwhile (LateWatch), is not judged when that was too late,
// and there are this many attempts.
constexpr int kAttempts = 3;

// Records played: how many notes the engine's timer took in so far (it
// stamps them with the song position as it does).
std::atomic<int>& NotesTakenIn() {
  static std::atomic<int> count{0};
  return count;
}
void CountAndPlay(const MidiInputRecord& record) {
  PlayMidiInput(record);
  NotesTakenIn().fetch_add(1, std::memory_order_acq_rel);
}

// How far the notes' distances from the first note are off the times their
// ticks stand for, at worst.
double WorstSpacingError(const PeerClock& clock, const std::vector<platform::JackMidiStamp>& notes,
                         const std::vector<double>& expectedUs) {
  double worst = 0;
  for (std::size_t i = 1; i < notes.size() && i < expectedUs.size(); ++i) {
    const double error = clock.Microseconds(notes[0], notes[i]) - (expectedUs[i] - expectedUs[0]);
    worst = std::max(worst, std::abs(error));
  }
  return worst;
}

// What the peer received, one stamp a line, for a failure message.
std::string Described(const std::vector<platform::JackMidiStamp>& stamps) {
  std::ostringstream text;
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    text << i << ": " << std::hex << stamps[i].word << std::dec << " at frame " << stamps[i].frame << " (cycle "
         << stamps[i].cycleFrame << ", xruns " << stamps[i].xruns << ")\n";
  }
  return text.str();
}

class JackEndToEndTest : public JackPeerTest {
 protected:
  void TearDown() override {
    RemoveMidiInputHook();
    JackPeerTest::TearDown();
  }


  // The index at the peer just past a marker the engine's output port sent
  // after everything it had sent before. An attempt given up after an xrun
  // may have left notes in the engine's port that a starved client delivers
  // only later; counted from the marker on, they can never be taken for
  // the next play's.
  int ReceivedAfterMarker() {
    const std::uint32_t marker = MidiWord(0xB0, kMarkerController, static_cast<std::uint8_t>(++markers_ & 0x7F));
    SendMidiToPort(0, marker);
    const std::uint64_t cycles = clocked_.Cycles();
    int after = -1;
    const bool arrived = WaitFor([&] {
      const std::vector<platform::JackMidiStamp> received = clocked_.Received(0);
      for (std::size_t i = received.size(); i-- > 0;) {
        if (received[i].word == marker) {
          after = static_cast<int>(i) + 1;
          return true;
        }
      }
      return false;
    });
    if (!arrived) Starved(cycles, "the marker never reached the peer");
    return after < 0 ? clocked_.ReceivedCount() : after;
  }

  // Plays the song once from the start; the first eight note-ons that
  // arrived at the clocked peer, fewer when the player passed the song's
  // end and the server ran a few cycles more without them. Cycles run, not
  // the server's estimate of its frame: a starved server runs few cycles
  // while its estimate goes on with the time of day.
  std::vector<platform::JackMidiStamp> PlaySongOnce() {
    const int from = ReceivedAfterMarker();
    if (!starved_.empty()) return {};
    const auto arrived = [&] { return NoteOns(clocked_.Received(from)); };
    LocateTo(0);
    EXPECT_EQ(StartPlay(EventSource::User), Outcome::Done);
    std::uint64_t passedEnd = 0;
    bool passed = false;
    const bool ended = WaitFor([&] {
      if (arrived().size() >= 8) return true;
      if (!passed && PublishedPlayerPositions().songPosition >= 3840) {
        passed = true;
        passedEnd = clocked_.Cycles();
      }
      return passed && CyclesRanSince(passedEnd, 4);
    });
    EXPECT_TRUE(ended || passed) << "the player never passed the song's end";
    if (!ended && passed) Starved(passedEnd, "the notes past the song's end");
    StopPlay(EventSource::User);
    std::vector<platform::JackMidiStamp> notes = arrived();
    if (notes.size() > 8) notes.resize(8);
    return notes;
  }

  // Records four notes the peer plays 250 ms apart on the server's clock,
  // as the engine hands them to the take: the keys recorded and how far (ticks) the worst
  // position or length is off the distances the peer's cycles gave them.
  struct Take {
    std::vector<int> keys;
    double worstTicks = 0;
    bool lostInXrun = false;  // a message never arrived, and the server lost cycles
    void Judge(double ticks, double expected) { worstTicks = std::max(worstTicks, std::abs(ticks - expected)); }
  };
  Take RecordFourNotes() {
    static constexpr int kKeys[] = {60, 62, 64, 65};
    SetCurrentComposition(MakeComposition(kSongComposition, "Song"));
    NotesTakenIn().store(0);
    ClearMidiCounters();
    const std::uint32_t xruns = clocked_.Xruns();
    LocateTo(0);
    Take take;
    if (!Succeeded(SetRecord(kRecordMidi)) || !IsPlaying()) return take;
    const std::uint32_t rate = clocked_.SampleRate();
    const int from = clocked_.SentCount();
    // Far enough ahead that the first note is not late however slowly this
    // thread runs.
    const std::uint32_t start = clocked_.FrameNow() + rate / 10;
    for (std::uint32_t i = 0; i < 4; ++i) {
      const std::uint32_t on = start + i * rate / 4;
      EXPECT_TRUE(clocked_.SendAt(MidiWord(0x90, static_cast<std::uint8_t>(kKeys[i]), 100), on));
      EXPECT_TRUE(clocked_.SendAt(MidiWord(0x80, static_cast<std::uint8_t>(kKeys[i]), 0), on + rate / 10));
    }
    // What the server carried reaches the engine's port in the same cycle.
    std::uint64_t allSentAt = 0;
    const auto allSentCyclesAgo = [&](std::uint64_t count) {
      if (allSentAt == 0 && clocked_.SentCount() - from >= 8) allSentAt = clocked_.Cycles();
      return allSentAt != 0 && CyclesRanSince(allSentAt, count);
    };
    const std::uint64_t cycles = clocked_.Cycles();
    if (!WaitFor([&] { return MidiCounters().inData.load() >= 8 || allSentCyclesAgo(4); })) {
      Starved(cycles, "the take's notes");
      StopPlay(EventSource::User);
      return take;
    }
    if (MidiCounters().inData.load() < 8 && clocked_.Xruns() != xruns) {
      take.lostInXrun = true;
    } else {
      EXPECT_TRUE(WaitFor([] { return NotesTakenIn().load() >= 8; }));
    }
    EXPECT_EQ(SetRecord(kRecordOff), Outcome::Done);
    StopPlay(EventSource::User);
    if (take.lostInXrun) return take;
    const std::vector<platform::JackMidiStamp> sent = clocked_.Sent(from);
    if (sent.size() < 8) return take;
    // What the engine hands the take: each note-on and note-off where the
    // tick counter stood; a note lasts to the next event of its key.
    std::vector<NoteRow> notes;
    for (const Event* on = RecordedEvents(); on != nullptr; on = on->Next()) {
      if (on->type != kNoteEvent || (MidiWordByte(on->data, 0) & 0xF0) != 0x90 || MidiWordByte(on->data, 2) == 0) continue;
      const Event* off = on->Next();
      while (off != nullptr && (off->type != kNoteEvent || MidiWordByte(off->data, 1) != MidiWordByte(on->data, 1))) {
        off = off->Next();
      }
      const Ticks length = off != nullptr ? off->position - on->position : 0;
      notes.push_back({on->position, MidiWordByte(on->data, 1), static_cast<std::uint32_t>(length)});
    }
    const PeerClock clock = Clock();
    const auto ticksBetween = [&](std::size_t first, std::size_t second) {
      return clock.Microseconds(sent[first], sent[second]) / kMicrosecondsPerTick;
    };
    for (std::size_t i = 0; i < notes.size() && 2 * i + 1 < sent.size(); ++i) {
      take.keys.push_back(notes[i].key);
      take.Judge(notes[i].length, ticksBetween(2 * i, 2 * i + 1));
      take.Judge(notes[i].position - notes[0].position, ticksBetween(0, 2 * i));
    }
    return take;
  }

  // Why the test judges nothing, when the server ran too few cycles to carry
  // what it waited for in a minute: a machine starved it.
  std::string starved_;

 private:
  // Waiting for `what` ended at the limit: a server that ran fewer than
  // four cycles since `cycles` was starved; one that ran them carried no
  // such thing, a fault.
  void Starved(std::uint64_t cycles, const std::string& what) {
    const std::uint64_t ran = clocked_.Cycles() - cycles;
    if (ran < 4) {
      starved_ = "waiting for " + what + ", the server ran " + std::to_string(ran) + " cycles in a minute:\n" +
                 server_->Log();
    } else {
      ADD_FAILURE() << "waiting for " << what << ": the server ran " << ran << " cycles without them";
    }
  }

  // A controller no player of the song sends.
  static constexpr std::uint8_t kMarkerController = 0x66;
  int markers_ = 0;
};

TEST_F(JackEndToEndTest, ListingDevicesSurvivesAServerThatStoppedAndANewOne) {
  platform::MidiSystem& host = platform::HostMidiSystem();
  StartServerTaking([&](JackServer&) {
    return host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice) == platform::kMidiOk;
  });
  if (Stopped()) return;
  EXPECT_GE(FindDevice(ListMidiInputs, ":MIDI Out 8"), 0);
  server_.reset();  // the server goes away under our clients
  StartServerTaking(TakesAProbeClient);
  if (Stopped()) return;
  EXPECT_EQ(FindDevice(ListMidiInputs, ":MIDI Out 8"), -1);  // that port died with its server
  EXPECT_EQ(host.CloseOutput(kPeerSlot), platform::kMidiOk);
  ASSERT_EQ(host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice), platform::kMidiOk);
  EXPECT_GE(FindDevice(ListMidiInputs, ":MIDI Out 8"), 0);
}

// The engine runs on its own timer, not on the server's cycles, so the
// test judges what it honestly can: the order, that no note is lost, and
// the notes' distances on the monotonic clock at the peer's cycles,
// allowing for how late the machine ran things meanwhile. A machine too
// busy for that in every attempt leaves the distances unjudged: skipped.
TEST_F(JackEndToEndTest, ASongOfThreeTracksArrivesAtTheClientInOrderAndOnTime) {
  StartEngineWithClockedPeer();
  if (Stopped()) return;
  std::vector<int> expectedKeys;
  std::vector<double> expectedUs;
  for (const auto& [tick, key] : MakeThreeTrackSong()) {
    expectedKeys.push_back(key);
    expectedUs.push_back(static_cast<double>(tick) * kMicrosecondsPerTick);
  }
  const PeerClock clock = Clock();
  const double tolerance = clock.PeriodMicroseconds() + kTimerSlackUs;
  double worst = 0;
  double allowed = tolerance;
  bool judged = false;
  std::string unjudged;
  LateWatch late(clocked_);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::uint32_t xruns = clocked_.Xruns();
    late.Restart();
    const std::vector<platform::JackMidiStamp> notes = PlaySongOnce();
    if (!starved_.empty()) GTEST_SKIP() << starved_;
    // A server that lost cycles may drop what its ports held then.
    if (notes.size() < 8 && clocked_.Xruns() != xruns) {
      unjudged += "attempt " + std::to_string(attempt) + ": the server lost cycles and notes\n";
      continue;
    }
    std::vector<int> keys;
    for (const platform::JackMidiStamp& note : notes) keys.push_back(MidiWordByte(note.word, 1));
    ASSERT_EQ(keys, expectedKeys) << "attempt " << attempt << ", received:\n" << Described(clocked_.Received());
    if (!late.Judgeable()) {
      unjudged += "attempt " + std::to_string(attempt) + ": " + late.Why() + "\n";
      continue;
    }
    judged = true;
    worst = WorstSpacingError(clock, notes, expectedUs);
    allowed = tolerance + late.WorstMicroseconds();
    if (worst <= allowed) break;
  }
  if (!judged) GTEST_SKIP() << "the distances could not be judged in any attempt:\n" << unjudged << server_->Log();
  EXPECT_LE(worst, allowed) << "the machine ran things up to " << allowed - tolerance << " us late";
}

// What the peer plays at exact frames is recorded at the distances the
// peer's cycles give them; the engine stamps them from its own timer, so a
// take allows for how late the machine ran things meanwhile, as above.
TEST_F(JackEndToEndTest, NotesTheClientPlaysAreRecordedWhereTheyWerePlayed) {
  StartEngineWithClockedPeer();
  if (Stopped()) return;
  InitMidiPlayer(MidiPlayerAt(0));
  project()->midiInputPlayer = 0;
  for (PlayerId& route : project()->midiInputRouting) route = MidiInputPlayerId;
  project()->countIn = 0;
  SetMidiInputHook(CountAndPlay);
  const double toleranceTicks = (Clock().PeriodMicroseconds() + kTimerSlackUs) / kMicrosecondsPerTick;
  Take take;
  double allowedTicks = toleranceTicks;
  bool judged = false;
  std::string unjudged;
  LateWatch late(clocked_);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    late.Restart();
    Take attemptTake = RecordFourNotes();
    if (!starved_.empty()) GTEST_SKIP() << starved_;
    if (attemptTake.lostInXrun) {  // a server that lost cycles may drop what its ports held then
      unjudged += "take " + std::to_string(attempt) + ": the server lost cycles and notes\n";
      continue;
    }
    ASSERT_EQ(attemptTake.keys, (std::vector<int>{60, 62, 64, 65}));
    if (!late.Judgeable()) {
      unjudged += "take " + std::to_string(attempt) + ": " + late.Why() + "\n";
      continue;
    }
    judged = true;
    take = attemptTake;
    allowedTicks = toleranceTicks + late.WorstMicroseconds() / kMicrosecondsPerTick;
    if (take.worstTicks <= allowedTicks) break;
  }
  if (!judged) GTEST_SKIP() << "the distances could not be judged in any take:\n" << unjudged << server_->Log();
  EXPECT_LE(take.worstTicks, allowedTicks) << "the machine ran things up to "
                                           << (allowedTicks - toleranceTicks) * kMicrosecondsPerTick << " us late";
}

// The ALSA sequencer has no clock to judge the arrival by: order and no loss.
TEST_F(JackEndToEndTest, ASongArrivesOnTheAlsaSequencerToo) {
  if (!std::filesystem::exists("/dev/snd/seq")) {
    GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq is missing)";
  }
  ::setenv("JACK_DEFAULT_SERVER", "velto-no-such-server", 1);  // no JACK: the host takes ALSA
  platform::MidiSystem& host = platform::HostMidiSystem();
  ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, PeerInput, nullptr, false), platform::kMidiOk);
  ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk);
  MidiOutDevice[0] = FindDevice(ListMidiOutputs, ":MIDI In 8");
  ASSERT_GE(MidiOutDevice[0], 0);
  DisableAudio = 1;
  StartRealTime();
  ASSERT_TRUE(MidiOutputIsOpen(0));
  std::vector<int> expectedKeys;
  for (const auto& note : MakeThreeTrackSong()) expectedKeys.push_back(note[1]);
  LocateTo(0);
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  std::vector<int> keys;
  const auto arrived = [&] {
    keys.clear();
    const int count = ArrivalCount().load(std::memory_order_acquire);
    for (int i = 0; i < count && keys.size() < 8; ++i) {
      const std::uint32_t word = Arrivals()[static_cast<std::size_t>(i)].word;
      if ((MidiWordByte(word, 0) & 0xF0) == 0x90 && MidiWordByte(word, 2) != 0) keys.push_back(MidiWordByte(word, 1));
    }
    return keys.size() >= 8;
  };
  EXPECT_TRUE(WaitFor(arrived));
  StopPlay(EventSource::User);
  EXPECT_EQ(keys, expectedKeys);
  ::unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace velto::test
