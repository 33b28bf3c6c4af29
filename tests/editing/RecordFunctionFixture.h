#pragma once
// The record functions' bench: the real-time fixture (questions answered
// from a queue) with a current song composition whose cycle is set, the
// project grid chosen, and helpers that put into the engine's recorded list
// what it records of notes played on the MIDI input.
#include <gtest/gtest.h>

#include <vector>

#include "editing/record/RecordFunctionSession.h"
#include "editing/record/RecordFunctions.h"
#include "editing/RecordedEvents.h"
#include "realtime/door/MidiWatch.h"
#include "realtime/door/Recording.h"
#include "realtime/core/RecordingNotices.h"
#include "model/objects/Grids.h"
#include "model/objects/MidiWords.h"
#include "realtime/TransportFixture.h"
#include "shell/panel/ControlPanel.h"

namespace velto::test {

// A recorded note as the tests compare it.
struct RecordedNote {
  Ticks position;
  int key;
  std::uint32_t length;
  int shift;
  bool operator==(const RecordedNote&) const = default;
};
inline void PrintTo(const RecordedNote& n, std::ostream* os) {
  *os << "{" << n.position << ", key " << n.key << ", length " << n.length << ", shift " << n.shift << "}";
}

// The events of a sequence as recorded notes.
inline std::vector<RecordedNote> RecordedNotes(const Sequence& sequence) {
  std::vector<RecordedNote> notes;
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
    notes.push_back({e->position, MidiWordByte(e->data, 1), e->length, e->quantizeShift});
  }
  return notes;
}

// The take itself is the windows' (tests/editing/RecordTake_test.cpp): here
// what a take-over hands to it when the MIDI recording stops is kept.
struct HandedTake {
  static void Listen() {
    RecordingNotices notices = TheRecordingNotices();
    notices.stopped = Keep;
    InstallRecordingNotices(notices);
  }
  static void Forget() {
    FreeEventList(Events());
    Events() = nullptr;
    ResetRecordingNotices();
  }
  // Where the last take starts.
  static Ticks& Start() {
    static Ticks start = 0;
    return start;
  }
  // The notes handed over, placed from where the take starts; they are let go.
  static std::vector<RecordedNote> Notes() {
    std::vector<RecordedNote> notes;
    for (const Event* e = Events(); e != nullptr; e = e->Next()) {
      notes.push_back({e->position - Start(), MidiWordByte(e->data, 1), e->length, e->quantizeShift});
    }
    FreeEventList(Events());
    Events() = nullptr;
    return notes;
  }

 private:
  static Event*& Events() {
    static Event* events = nullptr;
    return events;
  }
  static void Keep(std::int32_t mode, bool) {
    if (mode != kRecordMidi) return;
    FreeEventList(Events());
    Events() = EngineTakeRecordedEvents();
    Start() = EngineRecordStart();
  }
};

class RecordFunctionTest : public TransportTest {
 protected:
  static constexpr Ticks kLeft = 1920;
  static constexpr Ticks kRight = kLeft + 7680;  // a two-bar cycle
  static constexpr Ticks kCycle = kRight - kLeft;
  static constexpr Ticks kTickCount = 100000;    // the engine tick count as recording begins

  void SetUp() override {
    TransportTest::SetUp();
    if (HasFatalFailure()) return;
    SetRecordQuantise(false);
    song_ = MakeComposition(kSongComposition, "Song");
    ASSERT_NE(song_, nullptr);
    SetCurrentComposition(song_);
    song_->leftLocator = kLeft;
    song_->rightLocator = kRight;
    song_->cycle = -1;
    project()->grid = BuiltInGrid(kNewProjectGrid);  // 1/16: 240 ticks
    // Playing at the left locator.
    PublishPositions(kTickCount, kLeft, 0);
    HandedTake::Listen();
  }
  void TearDown() override {
    SetRecordQuantise(false);
    HandedTake::Forget();
    TransportTest::TearDown();
  }

  // What the engine records of a note played: a note-on (velocity above 0)
  // or note-off at the engine tick count `time`, its length still unknown.
  static void Played(Ticks time, int key, int velocity, std::uint8_t status = 0x90) {
    Event* e = NewEventWith(kNoteEvent, 0, time, MidiWord(status, static_cast<std::uint8_t>(key),
                                                          static_cast<std::uint8_t>(velocity)),
                            0xFFFFFFFFu);
    ASSERT_NE(e, nullptr);
    AppendRecordedEvent(e);
  }
  static void PlayedNote(Ticks on, Ticks off, int key) {
    Played(on, key, 100);
    Played(off, key, 0);
  }
  static void PlayedOther(Ticks time, int type, std::uint32_t word) {
    Event* e = NewEventWith(type, 0, time, word, 0);
    ASSERT_NE(e, nullptr);
    AppendRecordedEvent(e);
  }

  using Note = RecordedNote;
  static std::vector<Note> NotesOf(const Sequence& sequence) { return RecordedNotes(sequence); }
  // The parts of the song on track 127.
  int PartsOnRecordTrack() const {
    int count = 0;
    for (const Part* p = song_->parts; p != nullptr; p = p->Next()) count += p->track == kRecordFunctionTrack ? 1 : 0;
    return count;
  }

  Composition* song_ = nullptr;
};

}  // namespace velto::test
