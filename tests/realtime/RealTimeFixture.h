#pragma once
// A model fixture with the real-time module carved from a fresh arena and
// started, the real MIDI driver with output port 1 open on a MIDI system
// that records what is sent, no audio output chosen (a driver type outside
// the three) and the engine at 44.1 kHz, and helpers that drive the player
// block by block as the render cycle will.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "FakeMidiSystem.h"
#include "kernel/memory/RawMemory.h"
#include "model/ModelFixture.h"
#include "model/objects/Project.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/midi/MidiDriver.h"
#include "model/objects/MidiPlayerTable.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/RealTimeModule.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/recording/Recording.h"

namespace velto::test {

// One event the player wrote into the audio clock's rings, at its frame
// counted from the start of playback.
struct PlayedEvent {
  std::int64_t frame;
  PlayerId destination;
  std::int32_t type;
  std::uint32_t word;
};

class RealTimeTest : public ModelTest {
 public:
  // The MIDI system the driver's ports open on (output port 1 on its
  // device 0), and the short messages that reached it.
  static FakeMidiSystem& Midi() {
    static FakeMidiSystem midi;
    return midi;
  }
  static std::vector<SentMidi>& Sent() { return Midi().sent; }
  // The short messages the driver transmitted, readable from any thread.
  static int SentCount() { return static_cast<int>(MidiCounters().outData.load()); }

 protected:
  explicit RealTimeTest(std::size_t heapBytes = 8u << 20) : ModelTest(heapBytes) {}

  void SetUp() override {
    ModelTest::SetUp();
    if (HasFatalFailure()) return;
    ResetRealTimeSettings();
    NoAudioOutput();
    ResetEngineSeams();
    ClearRealTimeErrors();
    RecordMode.store(kRecordOff);
    Midi() = FakeMidiSystem{};
    Midi().outputNames = {"Test Out"};
    UseMidiSystem(&Midi());
    ClearMidiCounters();
    MidiOutDevice[0] = 0;
    ASSERT_TRUE(TheRawMemory().Allocate(RealTimeAreaBytes(1024) + (1u << 20)));
    ASSERT_EQ(InitHardModule(MakeCode("COLD")), Outcome::Done);
    ASSERT_EQ(InitRealTimeModule(MakeCode("COLD")), Outcome::Done);
    ASSERT_EQ(InitHardModule(MakeCode("HOT!")), Outcome::Done);
    ASSERT_EQ(InitRealTimeModule(MakeCode("HOT!")), Outcome::Done);
    RealTimeEngineForModel(TheModelSeams());
    RealTimeEngineForSoundObjects(TheSoundObjectSeams());
    OpenMidiOutputs();
    ASSERT_TRUE(MidiOutputIsOpen(0));
    MidiOutputPortCount = 1;
    MakeMidiPlayer(0, 0, 0);
    SetPlayerClock(44100, 1);
    project()->metronomeOn = 0;
  }

  void TearDown() override {
    LetHeldSysexGo();  // closing a port waits for it
    StopRealTime(0);
    EndTimerPeriod();  // also when the test stopped the engine keeping it
    ReleaseTestMidi();
    ExitRealTimeModule();  // as the program ends: nothing left pointing into its memory
    ModelTest::TearDown();
    ResetEngineSeams();
    NoAudioOutput();
    MidiOutputPortCount = 0;
    TheRawMemory().Release();
  }

  // The engine starts without a device; a rate an earlier device set is gone.
  static void NoAudioOutput() {
    ResetAudioOutputSettings();
    AudioOutDriverType = -1;
    SetEngineRate(44100);
  }

  // Closes the ports on the recording system, leaves output port 1 without
  // a device and lets the driver go back to the host's (a held sysex chunk
  // is let go first).
  static void ReleaseTestMidi() {
    LetHeldSysexGo();
    CloseMidiPorts();
    MidiOutDevice[0] = -1;
    EmptySysexQueues();
    UseMidiSystem(nullptr);
  }

  static void LetHeldSysexGo() {
    Midi().holdLongMessages = false;
    for (int slot = 0; slot < platform::kMidiPortSlots; ++slot) Midi().FinishLong(slot);
  }

  static MidiPlayer* MakeMidiPlayer(int index, int port, int channel) {
    MidiPlayer* player = MidiPlayerAt(index);
    player->name[0] = 'P';
    player->name[1] = static_cast<char>('0' + index % 10);
    player->outputPort = static_cast<std::int8_t>(port);
    player->outputChannel = static_cast<std::uint8_t>(channel);
    return player;
  }

  // A song composition, current, with one part of `sequence` on `track`.
  Part* AddSongPart(Composition* composition, Sequence* sequence, int track, Ticks start, Ticks end) {
    composition->trackPlayers[track] = OwnPlayerId;
    return AddPart(composition, sequence, track, start, end);
  }

  // A current song composition with one endless part on track 0 playing a
  // new sequence of `length`; returns the sequence.
  Sequence* SongTrack(Ticks length) {
    Composition* song = CurrentComposition() != nullptr ? CurrentComposition() : MakeComposition(kSongComposition, "Song");
    Sequence* sequence = MakeSequence("S", length);
    AddSongPart(song, sequence, 0, 0, kEndless);
    return sequence;
  }

  // A new current song of three tracks whose notes interleave, on MIDI
  // player 0: its note-ons as (tick, key), in the song's order.
  std::vector<std::array<int, 2>> MakeThreeTrackSong() {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    const std::vector<std::vector<Ticks>> tracks = {{0, 960, 1920, 2880}, {480, 1440}, {240, 2400}};
    for (std::size_t t = 0; t < tracks.size(); ++t) {
      Sequence* sequence = MakeSequence("T", kEndless);
      for (Ticks at : tracks[t]) AddNoteWith(sequence, at, 60 + 4 * static_cast<int>(t), 120);
      AddSongPart(song, sequence, static_cast<int>(t), 0, kEndless);
    }
    return {{0, 60}, {240, 68}, {480, 64}, {960, 60}, {1440, 64}, {1920, 60}, {2400, 68}, {2880, 60}};
  }

  Event* AddNoteWith(Sequence* sequence, Ticks position, int key, Ticks length, PlayerId player = 0) {
    Event* event = NewEventWith(kNoteEvent, player, position, MidiWord(0x90, static_cast<std::uint8_t>(key), 100),
                                static_cast<std::uint32_t>(length));
    if (event != nullptr) InsertEvent(sequence, event, nullptr);
    return event;
  }

  // Locates to `position` and starts playing, clocked by audio blocks.
  void StartAudioPlay(Ticks position = 0) {
    PositionPlayer(position);
    ThePlayer().source = EventSource::Audio;
    ThePlayer().playing.store(-1);
    framesPlayed_ = 0;
  }

  // Renders `count` blocks of `frames`: every block starts with empty audio
  // rings; what the player wrote into them is collected.
  std::vector<PlayedEvent> PlayBlocks(int count, std::int32_t frames = 1024) {
    std::vector<PlayedEvent> played;
    for (int block = 0; block < count; ++block) {
      ResetOutputRings(AudioClockRings(), kRingsAll);
      ThePlayer().source = EventSource::Audio;
      PlayerTick(ThePlayer(), frames);
      for (const FixedRing<RingEvent>& ring : AudioClockRings().rings) {
        ring.ForEachUnread([&](const RingEvent& e) {
          if (e.type == kPositionStampType) return;
          played.push_back({framesPlayed_ + e.time, e.destination, e.type, static_cast<std::uint32_t>(e.data1)});
        });
      }
      framesPlayed_ += frames;
    }
    return played;
  }

  static std::vector<PlayedEvent> NotesOn(const std::vector<PlayedEvent>& events) { return Filter(events, true); }
  static std::vector<PlayedEvent> NotesOff(const std::vector<PlayedEvent>& events) { return Filter(events, false); }
  static std::vector<std::int64_t> Frames(const std::vector<PlayedEvent>& events) {
    std::vector<std::int64_t> frames;
    for (const PlayedEvent& e : events) frames.push_back(e.frame);
    return frames;
  }
  static std::vector<int> Keys(const std::vector<PlayedEvent>& events) {
    std::vector<int> keys;
    for (const PlayedEvent& e : events) keys.push_back(MidiWordByte(e.word, 1));
    return keys;
  }

  // The first frame at which tick `tick` plays at 44,100 Hz and 120 BPM
  // (22.96875 = 735/32 frames a tick).
  static std::int64_t FrameOfTick(std::int64_t tick) { return (tick * 735 + 31) / 32; }

  std::int64_t framesPlayed_ = 0;

 private:
  static std::vector<PlayedEvent> Filter(const std::vector<PlayedEvent>& events, bool on) {
    std::vector<PlayedEvent> notes;
    for (const PlayedEvent& e : events) {
      if (e.type != kNoteEvent) continue;
      if ((MidiWordByte(e.word, 2) != 0) == on) notes.push_back(e);
    }
    return notes;
  }
};

}  // namespace velto::test
