#pragma once
// A take on the shell's test bench: the notes a recording hands over are
// put where the engine puts them, and the take asks its questions from the
// queue of RecordBoxes and its dialogs on the big screen (AnswerNextDialog).
#include <array>
#include <cstdint>
#include <initializer_list>

#include "editing/take/RecordTake.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/ModelFixture.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/RecordBoxes.h"
#include "realtime/core/RecordingNotices.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "realtime/recording/Recording.h"
#include "shell/PlayerWindowsTestSupport.h"

namespace velto::test {

// What the program does with a MIDI recording that stopped.
inline void TakeMidiRecording(std::int32_t mode, bool asking) {
  if (mode != kRecordMidi) return;
  if (asking) {
    TakeRecording();
  } else {
    KeepTakeUnasked(true);
  }
}

class RecordTakeTest : public PlayerWindowsTest, public RecordBoxes {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    Boxes().clear();
    Answers().clear();
    TheMessageBoxSeams().showBox = AnswerBox;
    RecordMode.store(kRecordOff);
    PublishPositions(0, 0, 0);
    SetRecordQuantise(false);
    InstallRecordingNotices({.takeStart = TakeStartAt, .stopped = TakeMidiRecording});
  }
  void TearDown() override {
    Idle().clear();
    RecordMode.store(kRecordOff);
    FreeRecordedEvents();
    ResetRecordingNotices();
    TheMessageBoxSeams().showBox = nullptr;
    PlayerWindowsTest::TearDown();
  }

  static Composition* MakeComposition(char type, const char* name) { return ModelTest::MakeComposition(type, name); }
  static Sequence* MakeSequence(const char* name, Ticks length) { return ModelTest::MakeSequence(name, length); }
  static void AddNoteWith(Sequence* sequence, Ticks position, int key, Ticks length) {
    Event* note = NewEventWith(kNoteEvent, 0, position, MidiWord(0x90, static_cast<std::uint8_t>(key), 100),
                               static_cast<std::uint32_t>(length));
    if (note != nullptr) InsertEvent(sequence, note, nullptr);
  }
  static Part* AddSongPart(Composition* composition, Sequence* sequence, int track, Ticks start, Ticks end) {
    composition->trackPlayers[track] = OwnPlayerId;
    return ModelTest::AddPart(composition, sequence, track, start, end);
  }
  // A new current song whose current part plays a new sequence `name` of
  // `length`, holding one note of key 50 at 0.
  static Sequence* SongWithCurrentPart(const char* name, Ticks length, Ticks noteLength) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    Sequence* sequence = MakeSequence(name, length);
    AddNoteWith(sequence, 0, 50, noteLength);
    SetCurrentPart(AddSongPart(song, sequence, 0, 0, length), true);
    return sequence;
  }
  // An event the engine recorded, in the list a take takes.
  static void Recorded(int type, PlayerId player, Ticks time, std::uint32_t data, std::uint32_t length) {
    AppendRecordedEvent(NewEventWith(type, player, time, data, length));
  }

  // Records notes (time, key, velocity) while armed, with no playback, and
  // takes them as a stopped MIDI recording is taken.
  static void RecordNotes(std::initializer_list<std::array<std::int32_t, 3>> notes) {
    ASSERT_EQ(SetRecord(kRecordArmed), Outcome::Done);
    for (const auto& n : notes) {
      Recorded(kNoteEvent, 0, n[0], MidiWord(0x90, static_cast<std::uint8_t>(n[1]), static_cast<std::uint8_t>(n[2])),
               0xFFFFFFFFu);
    }
    ASSERT_EQ(SetRecord(kRecordOff), Outcome::Done);
    TakeRecording();
  }
};

}  // namespace velto::test
