// Standard MIDI Files: what mido writes imports with every event at its
// tick, what we export mido reads back the same; tracks, tempo, division and
// note pairing as the format means them; bad files stop with their message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/FilesFixture.h"
#include "files/midi/MidiFiles.h"
#include "files/MidiFilesTestSupport.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/MidiPlayerTable.h"

namespace velto::test {
namespace {

// Gives the first part in list order on the track, or null when it has none; further parts on the
// same track are not seen. The composition itself must not be null.
const Part* PartOnTrack(const Composition* composition, int track) {
  for (const Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (p->track == track) return p;
  }
  return nullptr;
}

// The pointers are borrowed from the sequence's own list and keep its order, which the tests rely
// on when they index them. The part must exist and have a sequence, so tests assert the part first
// where it may be missing.
std::vector<const Event*> EventsOf(const Part* part) {
  std::vector<const Event*> events;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) events.push_back(e);
  return events;
}

// Fixture that gives the importer a fixed set of players, so that a file's channel n (from 0) is
// expected as MakePlayerId(kMidiPlayerKind, n) and Listing() can turn a player back into its
// channel.
class MidiFiles : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Sixteen players on port 0, one per channel; the input player is the first.
    for (int c = 0; c < 16; ++c) {
      // Names count from 1 and channels from 0: player 9 is "Channel 10" and plays on channel 9,
      // the one the drum tracks of these tests use.
      std::strcpy(players_[c].name, ("Channel " + std::to_string(c + 1)).c_str());
      players_[c].outputPort = 0;
      players_[c].outputChannel = std::uint8_t(c);
    }
    project()->midiInputPlayer = MakePlayerId(kMidiPlayerKind, 0);
  }
  void TearDown() override {
    FilesTest::TearDown();
    // Comes after the base's teardown, so the seams the test ran with stay in place until that is
    // finished.
    ResetSoundObjectSeams();
  }

  // One file is reached by two paths: the host's, to write it, and the program's, to import it.
  // Loops pass the same name again, so each call has to replace the bytes of the one before.
  Outcome Import(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteBytesTo(HostPathOf(name), bytes);
    return ImportFileAt(PathOf(name).c_str());
  }

  // The current composition listed as the mido script lists a file.
  std::vector<std::string> Listing() const {
    // Each format string must match the script's output to the character, or equal events would
    // compare as different. The tick is padded to eight digits so that sorting the text also sorts
    // by time.
    std::vector<std::string> lines;
    char line[128];
    for (const Part* part = CurrentComposition()->parts; part != nullptr; part = part->Next()) {
      for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
        // Event positions count from the start of their part, while the script counts from the
        // start of the track.
        const int tick = part->start + e->position;
        const MidiPlayer* player = MidiPlayerOf(e->player);
        // An event without a MIDI player is listed on channel -1, which no file can hold, so the
        // comparison fails on that line instead of the test crashing here.
        const int channel = player != nullptr ? player->outputChannel : -1;
        const int d1 = MidiWordByte(e->data, 1), d2 = MidiWordByte(e->data, 2);
        switch (e->type) {
          case kNoteEvent: std::snprintf(line, sizeof line, "%08d note %d %d %d %u", tick, channel, d1, d2, e->length); break;
          case kControllerEvent: std::snprintf(line, sizeof line, "%08d controller %d %d %d", tick, channel, d1, d2); break;
          case kProgramChangeEvent: std::snprintf(line, sizeof line, "%08d program %d %d", tick, channel, d1); break;
          case kPitchBendEvent: std::snprintf(line, sizeof line, "%08d bend %d %d %d", tick, channel, d1, d2); break;
          case kAfterTouchEvent: std::snprintf(line, sizeof line, "%08d aftertouch %d %d", tick, channel, d1); break;
          case kPolyPressureEvent: std::snprintf(line, sizeof line, "%08d poly %d %d %d", tick, channel, d1, d2); break;
          // The event holds beats per minute times 1000, the script prints microseconds per
          // quarter: 150000 gives 60e9 / 150000 = 400000. The channel is a constant 0, as in the
          // script, because a tempo belongs to no channel.
          case kTempoEvent:
            std::snprintf(line, sizeof line, "%08d tempo 0 %ld", tick, std::lround(60e9 / e->data));
            break;
          // The script has no such line, so an event of an unexpected type shows up as a
          // difference.
          default: std::snprintf(line, sizeof line, "%08d other", tick);
        }
        lines.emplace_back(line);
      }
    }
    // Parts are walked one after another and the script walks tracks, so the orders agree only
    // once both lists are sorted as text.
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// Drops each line that contains the text anywhere, not just in the kind column. The list is taken
// by value, so the caller's own stays whole for later checks.
std::vector<std::string> Without(std::vector<std::string> lines, const char* kind) {
  std::erase_if(lines, [&](const std::string& l) { return l.find(kind) != std::string::npos; });
  return lines;
}

// Goes both ways: mido's file is read by our importer and our export is read by mido, so an error
// shared by our reader and writer would still show. The file has 480 ticks per quarter, so its
// times double: the first lead note, 240 ticks long, must come in as 480.
TEST_F(MidiFiles, WhatMidoWritesImportsWithEveryEventAtItsTickAndExportsBackTheSame) {
  if (!HaveMido()) GTEST_SKIP() << "python3-mido is not installed";
  const auto reference = HostPathOf("reference.mid");
  ASSERT_TRUE(Mido(folder_.path(), "write", reference).empty());
  const std::vector<std::string> expected = Mido(folder_.path(), "list", reference);
  // The reference lists 81 events: 2 tempos, 47 in the lead track and 32 in the drums. A failed
  // run lists none, so this floor keeps an empty listing from serving as the expected result.
  ASSERT_GT(expected.size(), 50u);

  ASSERT_EQ(ImportFileAt(PathOf("reference.mid").c_str()), Outcome::Done);
  const Composition* imported = CurrentComposition();
  ASSERT_NE(imported, nullptr);
  EXPECT_STREQ(imported->name, "reference.mid");
  EXPECT_EQ(imported->beatsPerBar, 3);
  // This is 400000 microseconds per quarter, the second tempo in the file and not the 500000 it
  // starts with. The export checks below depend on it, since the project's tempo is written at
  // tick 0.
  EXPECT_EQ(project()->tempo, 150000);
  EXPECT_EQ(Listing(), expected);
  EXPECT_STREQ(PartOnTrack(imported, 0)->sequence->name, "Conductor");
  EXPECT_STREQ(PartOnTrack(imported, 1)->sequence->name, "Lead");
  EXPECT_STREQ(PartOnTrack(imported, 2)->sequence->name, "Drums");
  // The drum track's events are all on channel 9, so the track itself gets that channel's player.
  EXPECT_EQ(imported->trackPlayers[2], MakePlayerId(kMidiPlayerKind, 9));

  // The answer has to be waiting before the export starts, because the export asks for the file
  // name while it runs.
  AnswerFileDialogs({PathOf("exported.Mid")});
  ASSERT_EQ(ExportMidiFile(), Outcome::Done);
  const std::vector<std::string> exported = Mido(folder_.path(), "list", HostPathOf("exported.Mid"));
  // Tempo lines are compared on their own: the export has one more than the reference, the
  // project's tempo at the start.
  EXPECT_EQ(Without(exported, "tempo"), Without(expected, "tempo"));
  // The tempo track carries the project's tempo at the start, then track 0 its changes.
  EXPECT_NE(std::find(exported.begin(), exported.end(), "00000000 tempo 0 400000"), exported.end());
  EXPECT_NE(std::find(exported.begin(), exported.end(), "00000000 tempo 0 500000"), exported.end());
  // The change lies at 960 file ticks of 480 per quarter, which is 1920 of ours.
  EXPECT_NE(std::find(exported.begin(), exported.end(), "00001920 tempo 0 400000"), exported.end());
}

TEST_F(MidiFiles, AFormatZeroFileIsOneSequenceWithItsChannelsPlayers) {
  // Channel 0 plays key 60 and channel 9 (status 0x99) key 36, both from tick 0. The delta 0x60 is
  // 96 ticks, one quarter at division 96, before both end.
  const auto track = MidiTrack({0x00, 0x90, 60, 100, 0x00, 0x99, 36, 90, 0x60, 0x80, 60, 0, 0x00, 0x89, 36, 0,
                                0x00, 0xFF, 0x2F, 0x00});
  ASSERT_EQ(Import("zero.mid", MidiFile(0, 96, {track})), Outcome::Done);
  const Composition* c = CurrentComposition();
  const Part* part = PartOnTrack(c, 1);
  ASSERT_NE(part, nullptr);
  // Two channels must not be split into two parts: the one track stays one part, and the events
  // tell the channels apart.
  EXPECT_EQ(part->Next(), nullptr);
  const auto events = EventsOf(part);
  ASSERT_EQ(events.size(), 2u);
  // Equal ticks sort by key: the drum first.
  EXPECT_EQ(events[0]->player, MakePlayerId(kMidiPlayerKind, 9));
  EXPECT_EQ(events[1]->player, MakePlayerId(kMidiPlayerKind, 0));
  EXPECT_EQ(MidiWordByte(events[0]->data, 0), 0x90);  // the channel lives in the player
  // With two channels in the track no single player fits, so the track leaves the choice to the
  // events' own players. The drum track in the round-trip test above, with one channel, gets a
  // fixed player instead.
  EXPECT_EQ(c->trackPlayers[1], OwnPlayerId);
  EXPECT_EQ(events[1]->length, 960u);  // a delta of 96 at division 96
}

TEST_F(MidiFiles, ATempoTrackBecomesTheTempoSequenceOnTrackZero) {
  // The three tempo bytes 07 A1 20 are 500000 microseconds per quarter, so the project is expected
  // at 60e9 / 500000 = 120000.
  const auto tempi = MidiTrack({0x00, 0xFF, 0x03, 5, 'T', 'e', 'm', 'p', 'i', 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                0x00, 0xFF, 0x2F, 0x00});
  // The delta 0x83 0x60 is a variable-length number of 7 bits a byte: 3 * 128 + 96 = 480 ticks,
  // one quarter at this division. The note-off carries 64 as its velocity, which is checked below.
  const auto notes = MidiTrack({0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00});
  ASSERT_EQ(Import("tempo.mid", MidiFile(1, 480, {tempi, notes})), Outcome::Done);
  const Composition* c = CurrentComposition();
  const Part* tempo = PartOnTrack(c, 0);
  ASSERT_NE(tempo, nullptr);
  EXPECT_STREQ(tempo->sequence->name, "Tempi");
  // The tempo part has no end of its own, while the part with the note ends at 960 where its track
  // does. A tempo part that stopped early would leave the rest of the composition without it.
  EXPECT_EQ(tempo->end, kEndless);
  EXPECT_EQ(project()->tempo, 120000);
  const Part* part = PartOnTrack(c, 1);
  ASSERT_NE(part, nullptr);
  const auto events = EventsOf(part);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->length, 960u);
  EXPECT_EQ(MidiWordByte(events[0]->data, 3), 64);  // the release velocity
  EXPECT_EQ(part->end, 960);
}

// A bar of the time signature in quarter notes when it is whole quarters,
// else in the signature's own beats.
TEST_F(MidiFiles, TheTimeSignatureSetsTheBeatsOfABar) {
  // The second byte of a time signature is the power of two of its denominator, so {6, 3} is 6/8.
  // That is 6 * 4 / 8 = 3 whole quarters, so 3 beats; 7/8 would be 3.5 quarters, so its own 7
  // beats count; 3/16 is 0.75 of a quarter and stays 3.
  const struct {
    std::uint8_t numerator, power;
    int beats;
  } cases[] = {{6, 3, 3}, {3, 4, 3}, {12, 3, 6}, {7, 3, 7}, {2, 1, 4}, {5, 2, 5}, {3, 2, 3}};
  for (const auto& c : cases) {
    // The 24 and 8 fill the message's other two fields, the clocks per metronome click and the
    // 32nds per quarter, at their usual values. The note makes sure the track has something to
    // import.
    const auto track = MidiTrack({0x00, 0xFF, 0x58, 0x04, c.numerator, c.power, 24, 8, 0x00, 0x90, 60, 100, 0x60, 0x80,
                                  60, 0, 0x00, 0xFF, 0x2F, 0x00});
    ASSERT_EQ(Import("bar.mid", MidiFile(0, 96, {track})), Outcome::Done);
    EXPECT_EQ(CurrentComposition()->beatsPerBar, c.beats) << int(c.numerator) << "/" << (1 << c.power);
  }
}

TEST_F(MidiFiles, LongTrackNamesAreShortenedAndTheRunningStatusStartsAsANoteOn) {
  // The 40 is the number of characters in the name below. If the two differ, part of the text is
  // read as events or the first events as text.
  std::vector<std::uint8_t> events = {0x00, 0xFF, 0x03, 40};
  const std::string name = "A very long track name with many words x";
  events.insert(events.end(), name.begin(), name.end());
  // Data bytes before any status: a note-on of channel 1.
  for (std::uint8_t b : {0x00, 60, 100, 0x10, 60, 0, 0x00, 0xFF, 0x2F, 0x00}) events.push_back(b);
  ASSERT_EQ(Import("names.mid", MidiFile(1, 96, {MidiTrack(events)})), Outcome::Done);
  const Part* part = PartOnTrack(CurrentComposition(), 1);
  ASSERT_NE(part, nullptr);
  // 15 characters are kept of the 40, and the blanks between the words are gone as well.
  EXPECT_EQ(std::strlen(part->sequence->name), 15u);
  EXPECT_EQ(std::string(part->sequence->name).find(' '), std::string::npos);
  const auto list = EventsOf(part);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->length, 160u);  // 16 ticks at division 96
}

// A failed import has three duties, checked for each case: it returns Failed, it shows the message
// that fits the cause, and it leaves the current composition as it was.
TEST_F(MidiFiles, BadFilesStopWithTheirMessage) {
  const auto end = std::vector<std::uint8_t>{0x00, 0xFF, 0x2F, 0x00};
  const auto good = MidiTrack(end);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // The length field can be wrong on purpose, but six data bytes always follow it, so the case
  // with length 7 differs from a good header in that one field.
  auto header = [](std::uint32_t length, int format, int tracks, int division) {
    return ChunkBytes().Code("MThd").Be32(length).Be16(std::uint32_t(format)).Be16(std::uint32_t(tracks))
        .Be16(std::uint32_t(division)).Get();
  };
  auto with = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The messages part the causes: "File Format error" is for bytes that contradict the format,
  // "Read error" for data that ends too soon. The 300 tracks are an accepted count, so that case
  // fails only when the second track is missing, while 32,768 is refused for the count itself. The
  // five-byte delta is an error because a variable-length number has at most four bytes.
  const std::vector<Case> cases = {
      {"another chunk first", with(ChunkBytes().Code("MThx").Be32(6).Be16(0).Be16(1).Be16(96).Get(), good),
       "File Format error"},
      {"header length", with(header(7, 0, 1, 96), good), "File Format error"},
      {"format 3", with(header(6, 3, 1, 96), good), "File Format error"},
      {"division 0", with(header(6, 0, 1, 0), good), "File Format error"},
      // Counts of 32,768 and more are unsigned, and more than a project holds.
      {"65,535 tracks", with(header(6, 1, 0xFFFF, 96), good), "Sorry, too many tracks in this file"},
      {"32,768 tracks", with(header(6, 2, 0x8000, 96), good), "Sorry, too many tracks in this file"},
      {"more tracks than there are", with(header(6, 1, 300, 96), good), "Read error"},
      {"no End of Track", MidiFile(0, 96, {MidiTrack({0x00, 0x90, 60, 100})}), "Read error"},
      {"a delta of five bytes", MidiFile(0, 96, {MidiTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})}),
       "File Format error"},
      {"truncated sysex", MidiFile(0, 96, {MidiTrack({0x00, 0xF0, 100, 1, 2, 3})}), "Read error"},
      {"meta event past the end", MidiFile(0, 96, {MidiTrack({0x00, 0xFF, 0x01, 0x7F, 'x'})}), "Read error"},
      {"a track chunk of another code", with(header(6, 1, 1, 96), ChunkBytes().Code("XTrk").Be32(4).Bytes(end).Get()),
       "File Format error"},
  };
  for (const Case& c : cases) {
    // Messages gather from case to case, so without this an earlier case's text could satisfy the
    // check for this one.
    Shown().clear();
    Composition* before = CurrentComposition();
    EXPECT_EQ(Import("bad.mid", c.bytes), Outcome::Failed) << c.what;
    EXPECT_TRUE(WasShown(c.message)) << c.what << ": " << (Shown().empty() ? "" : Shown().front());
    EXPECT_EQ(CurrentComposition(), before) << c.what;
  }
  Shown().clear();
  // Bytes that are no known kind of file get a different message from those of a damaged MIDI
  // file.
  WriteBytesTo(HostPathOf("notes.txt"), {1, 2, 3});
  EXPECT_EQ(ImportFileAt(PathOf("notes.txt").c_str()), Outcome::Failed);
  EXPECT_TRUE(WasShown("Cannot recognize this file"));
}

// Format 2 holds independent songs, one a track, each timed from its own
// start: each becomes a sequence of its own on a track of its own.
TEST_F(MidiFiles, AFormatTwoFileImportsEachSongAsASequenceOfItsOwn) {
  // One note, a quarter long at division 96. Only the key differs from song to song, so it tells
  // which song landed on which track.
  const auto song = [](int key) {
    return MidiTrack({0x00, 0x90, std::uint8_t(key), 100, 0x60, 0x80, std::uint8_t(key), 0, 0x00, 0xFF, 0x2F, 0x00});
  };
  static constexpr int kKeys[] = {60, 64, 67};
  ASSERT_EQ(Import("songs.mid", MidiFile(2, 96, {song(kKeys[0]), song(kKeys[1]), song(kKeys[2])})), Outcome::Done);
  for (int track = 1; track <= 3; ++track) {
    const Part* part = PartOnTrack(CurrentComposition(), track);
    ASSERT_NE(part, nullptr) << track;
    const auto events = EventsOf(part);
    ASSERT_EQ(events.size(), 1u) << track;
    EXPECT_EQ(events[0]->position, 0) << track;
    // The composition's tracks start at 1 for the file's tracks, so track 1 holds the first key.
    EXPECT_EQ(MidiWordByte(events[0]->data, 1), kKeys[track - 1]) << track;
  }
  EXPECT_NE(PartOnTrack(CurrentComposition(), 1)->sequence, PartOnTrack(CurrentComposition(), 2)->sequence);
}

// A composition has tracks 1 to 127 for the file's tracks: in a file of 300
// the last 174 lie on its last track, each still heard on its own channel's
// player, and the import says so.
TEST_F(MidiFiles, TracksPastTheCompositionsLastShareItAndTheImportSaysSo) {
  constexpr int kFileTracks = 300;
  constexpr int kLastTrack = kTrackCount - 1;
  // File tracks 1 to 126 get a composition track each, which leaves 300 - 126 = 174 for track 127.
  constexpr int kSharing = kFileTracks - (kLastTrack - 1);
  std::vector<std::vector<std::uint8_t>> tracks;
  for (int i = 0; i < kFileTracks; ++i) {
    // The channels go round from 0 to 15, so neighbours on the shared track differ in their
    // player. One player for that whole track would then be wrong for most of them, and the count
    // below would show it.
    const auto status = std::uint8_t(0x90 | (i % 16));
    const auto key = std::uint8_t(i % 128);
    tracks.push_back(MidiTrack({0x00, status, key, 100, 0x60, status, key, 0, 0x00, 0xFF, 0x2F, 0x00}));
  }
  Shown().clear();
  ASSERT_EQ(Import("many.mid", MidiFile(1, 96, tracks)), Outcome::Done);
  const Composition* c = CurrentComposition();
  int parts = 0, onLastTrack = 0, heardOnAnotherPlayer = 0;
  for (const Part* part = c->parts; part != nullptr; part = part->Next()) {
    ++parts;
    if (part->track == kLastTrack) ++onLastTrack;
    const auto events = EventsOf(part);
    ASSERT_EQ(events.size(), 1u);
    const PlayerId heardOn = PartPlayer(part);
    // OwnPlayerId means the events' own players are used, which is right by definition. Any other
    // player of the part must be the one its single event names.
    if (heardOn != OwnPlayerId && heardOn != events[0]->player) ++heardOnAnotherPlayer;
  }
  EXPECT_EQ(parts, kFileTracks);
  EXPECT_EQ(onLastTrack, kSharing);
  EXPECT_EQ(heardOnAnotherPlayer, 0);
  EXPECT_EQ(c->trackPlayers[kLastTrack], OwnPlayerId);
  EXPECT_TRUE(WasShown("This file has more tracks than a composition holds:\n"
                       "its last 174 lie on top of each other on the composition's last track"))
      << (Shown().empty() ? "" : Shown().front());
  // A file that fits says nothing.
  Shown().clear();
  // 127 tracks are the most that fit one to one, so this checks the limit from its other side.
  tracks.resize(kLastTrack);
  ASSERT_EQ(Import("fits.mid", MidiFile(1, 96, tracks)), Outcome::Done);
  EXPECT_TRUE(Shown().empty());
  // The last file track has index 126, and 126 % 16 = 14, so its track gets the player of channel
  // 14 again and not OwnPlayerId as when it was shared.
  EXPECT_EQ(CurrentComposition()->trackPlayers[kLastTrack], MakePlayerId(kMidiPlayerKind, (kLastTrack - 1) % 16));
}

TEST_F(MidiFiles, ATempoOfZeroAndAnSmpteDivisionStillImport) {
  // The tempo bytes are all zero, which has no value in beats per minute because the conversion
  // divides by them. The note-off comes after 0x19 = 25 ticks.
  const auto track = MidiTrack({0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0x90, 60, 100, 0x19, 0x80, 60, 0, 0x00, 0xFF,
                                0x2F, 0x00});
  // The zero tempo must leave this value alone. In the division 0xE728 below, the high byte 0xE7
  // is -25 as a signed byte, the frames per second, and the low byte 0x28 is the 40 ticks of a
  // frame.
  const int before = project()->tempo;
  // 25 frames of 40 ticks: 1000 ticks a second, 500 a quarter at 120 beats a minute.
  ASSERT_EQ(Import("smpte.mid", MidiFile(0, 0xE728, {track})), Outcome::Done);
  EXPECT_EQ(project()->tempo, before);
  const auto events = EventsOf(PartOnTrack(CurrentComposition(), 1));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->length, 48u);  // 25 ticks × 960 / 500
}

TEST_F(MidiFiles, TicksOfADivisionThatDoesNotScaleExactlyAreRounded) {
  // Division 7: a tick is 137.14 of ours; tick 4 is 548.57, so 549.
  const auto track = MidiTrack({0x04, 0x90, 60, 100, 0x03, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  ASSERT_EQ(Import("seven.mid", MidiFile(0, 7, {track})), Outcome::Done);
  const auto events = EventsOf(PartOnTrack(CurrentComposition(), 1));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->position, 549);
  // The expected length is the difference of two scaled positions: the note ends at tick 7 of the
  // file, which is exactly 960, and starts at the rounded 549, so it is 411 long.
  EXPECT_EQ(events[0]->length, 960u - 549u);
}

// System-common and real-time messages inside a track are stepped over by
// their own lengths, as other readers do; what follows them keeps its time.
TEST_F(MidiFiles, SystemMessagesInATrackAreSteppedOver) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> message;
  };
  const std::vector<Case> cases = {
      {"song position", {0xF2, 0x01, 0x02}}, {"time code quarter frame", {0xF1, 0x35}}, {"song select", {0xF3, 0x05}},
      {"tune request", {0xF6}},             {"clock", {0xF8}},                        {"active sensing", {0xFE}},
      {"undefined", {0xF4}},
  };
  for (const Case& c : cases) {
    // The message comes first at delta 0 and once more between the two notes, so a wrong length
    // for it would make the bytes behind it be misread.
    std::vector<std::uint8_t> events = {0x00};
    events.insert(events.end(), c.message.begin(), c.message.end());
    // The last byte, 0x10, is the delta of the second copy of the message. Its 16 ticks must still
    // count although the message is dropped: the second note starts at 96 + 16 = 112 file ticks,
    // which is 1120.
    for (std::uint8_t b : {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x10}) events.push_back(b);
    events.insert(events.end(), c.message.begin(), c.message.end());
    for (std::uint8_t b : {0x00, 0x90, 62, 90, 0x20, 0x80, 62, 0, 0x00, 0xFF, 0x2F, 0x00}) events.push_back(b);
    ASSERT_EQ(Import("common.mid", MidiFile(0, 96, {MidiTrack(events)})), Outcome::Done) << c.what;
    const auto list = EventsOf(PartOnTrack(CurrentComposition(), 1));
    ASSERT_EQ(list.size(), 2u) << c.what;
    EXPECT_EQ(list[0]->position, 0) << c.what;
    EXPECT_EQ(list[0]->length, 960u) << c.what;
    EXPECT_EQ(list[1]->position, 1120) << c.what;
    EXPECT_EQ(list[1]->length, 320u) << c.what;
    EXPECT_EQ(MidiWordByte(list[1]->data, 1), 62) << c.what;
  }
  // A track of nothing but such a message imports, empty.
  Shown().clear();
  // The track leaves no events at all, and that is neither a failure nor worth a message.
  EXPECT_EQ(Import("only.mid", MidiFile(0, 96, {MidiTrack({0x00, 0xF2, 0x01, 0x02, 0x00, 0xFF, 0x2F, 0x00})})), Outcome::Done);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(MidiFiles, AKaraokeFileIsKnownByItsHeader) {
  // The text event with "@KMI" comes before the note and leaves no event of its own: the sequence
  // ends up with the note alone.
  const auto track = MidiTrack({0x00, 0xFF, 0x01, 0x04, '@', 'K', 'M', 'I', 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0,
                                0x00, 0xFF, 0x2F, 0x00});
  Shown().clear();
  ASSERT_EQ(Import("song.kar", MidiFile(1, 96, {track})), Outcome::Done);
  EXPECT_TRUE(Shown().empty());
  EXPECT_STREQ(CurrentComposition()->name, "song.kar");
  EXPECT_EQ(EventsOf(PartOnTrack(CurrentComposition(), 1)).size(), 1u);
}

// ---- Export ----

class MidiExport : public MidiFiles {
 protected:
  // The note is key 60 at position 0 on player 2, so it is written with status 0x92, the byte the
  // tests count. The sequence's length, after which it repeats, and the note's length are set
  // apart from each other. With a note length of 0 the tests expect a note-on and no end for it.
  Sequence* SequenceWithNote(const char* name, Ticks length, Ticks noteLength) {
    Sequence* sequence = NewSequence(project(), name);
    sequence->length = length;
    std::uint32_t word = 0;
    MakeMidiWord(&word, kNoteEvent, 60, 100);
    Event* note = NewEventWith(kNoteEvent, MakePlayerId(kMidiPlayerKind, 2), 0, word, std::uint32_t(noteLength));
    InsertEvent(sequence, note, nullptr);
    return sequence;
  }
  // The part points to the sequence and does not copy it, so one sequence can lie on several
  // tracks. A part longer than its sequence repeats it.
  void AddPart(Composition* composition, Sequence* sequence, int track, Ticks start, Ticks end) {
    Part* part = NewPart();
    part->track = std::uint8_t(track);
    part->start = start;
    part->end = end;
    part->sequence = sequence;
    InsertPart(composition, part, nullptr);
  }
  std::vector<std::uint8_t> Export() {
    AnswerFileDialogs({PathOf("out.Mid")});
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
    // functions that return void.
    EXPECT_EQ(ExportMidiFile(), Outcome::Done);
    return Bytes(HostPathOf("out.Mid"));
  }
  static int CountChunks(const std::vector<std::uint8_t>& bytes) {
    int count = 0;
    // Looks at each offset and ignores the chunk lengths, so it checks the number of chunks
    // independently of the header and of the lengths that TrackEvents() follows.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) count += std::memcmp(&bytes[i], "MTrk", 4) == 0;
    return count;
  }
  // The bytes of the n-th track chunk's events, behind its 19-byte name event.
  static std::vector<std::uint8_t> TrackEvents(const std::vector<std::uint8_t>& bytes, int n) {
    // The first chunk starts behind the 14-byte header. Chunk 0 is the tempo track, so the
    // composition's used tracks count from 1. The chunk n must exist, as nothing else ends the
    // walk.
    std::size_t at = 14;
    for (int i = 0;; ++i) {
      const std::size_t length = std::size_t(bytes[at + 4]) << 24 | std::size_t(bytes[at + 5]) << 16 |
                                 std::size_t(bytes[at + 6]) << 8 | bytes[at + 7];
      // Skips the 8 bytes of code and length and then the name; the chunk's end counts from behind
      // those 8 bytes alone, because the name is part of its length.
      if (i == n) return {bytes.begin() + std::ptrdiff_t(at + 8 + 19), bytes.begin() + std::ptrdiff_t(at + 8 + length)};
      at += 8 + length;
    }
  }
};

TEST_F(MidiExport, WritesATempoTrackAndOneTrackPerUsedTrack) {
  Composition* c = NewComposition(project(), kSongComposition, "Song");
  SetCurrentComposition(c);
  Sequence* s = SequenceWithNote("Tune", 960, 240);
  AddPart(c, s, 2, 0, 960);
  // Twice as long as the sequence, so the note is played at 0 and again at 960.
  AddPart(c, s, 5, 0, 1920);
  const auto bytes = Export();
  ASSERT_GT(bytes.size(), 14u);
  // These are the low bytes of two-byte fields: 3 tracks are the tempo track and the two used
  // ones, and 960 is 0x03C0. In the track below, the delta 0x81 0x70 is 128 + 112 = 240 and 0x85
  // 0x50 is 640 + 80 = 720, which together reach the beat at 960.
  EXPECT_EQ(bytes[11], 3);  // tracks in the header
  EXPECT_EQ(bytes[13], 0xC0);  // 960 per quarter
  EXPECT_EQ(CountChunks(bytes), 3);
  // Player 2 plays on channel 3: the note, its end after 240 ticks, the
  // track's end on the next beat.
  EXPECT_EQ(TrackEvents(bytes, 1), (std::vector<std::uint8_t>{0x00, 0x92, 60, 100, 0x81, 0x70, 0x92, 60, 0, 0x85,
                                                               0x50, 0xFF, 0x2F, 0x00}));
  // Twice the sequence on the longer part.
  const auto twice = TrackEvents(bytes, 2);
  // Two passes with a start and an end each make four; the end is a note-on with velocity 0, so it
  // has the same status byte.
  EXPECT_EQ(std::count(twice.begin(), twice.end(), 0x92), 4);
}

// A part ends before its end tick: an event there (the sequence's or its
// repetition's) belongs to what comes after the part.
TEST_F(MidiExport, AnEventAtThePartsEndIsLeftOut) {
  Composition* c = NewComposition(project(), kSongComposition, "Song");
  SetCurrentComposition(c);
  Sequence* s = SequenceWithNote("Edge", 960, 0);
  std::uint32_t word = 0;
  MakeMidiWord(&word, kControllerEvent, 7, 90);
  // One controller lies on the last tick inside the shorter part and one exactly on its end, so
  // the boundary is tested from both sides.
  for (const Ticks at : {479, 480}) {
    InsertEvent(s, NewEventWith(kControllerEvent, MakePlayerId(kMidiPlayerKind, 2), at, word, 0), nullptr);
  }
  AddPart(c, s, 1, 0, 480);   // ends on the second controller
  // The repetition starts at 960 and puts the controllers at 1439 and 1440. With the two of the
  // first pass, three lie before the end.
  AddPart(c, s, 2, 0, 1440);  // ends on the repetition's second controller
  const auto bytes = Export();
  const auto first = TrackEvents(bytes, 1);
  EXPECT_EQ(std::count(first.begin(), first.end(), 0xB2), 1) << "without the controller at 480";
  const auto second = TrackEvents(bytes, 2);
  EXPECT_EQ(std::count(second.begin(), second.end(), 0xB2), 3) << "without the controller at 1440";
  EXPECT_EQ(std::count(second.begin(), second.end(), 0x92), 2);
}

// An endless composition is written for 32 of its bars.
TEST_F(MidiExport, AnEndlessCompositionIsWrittenForThirtyTwoBars) {
  Composition* c = NewComposition(project(), kSongComposition, "Song");
  c->beatsPerBar = 3;
  SetCurrentComposition(c);
  // The sequence is one beat long and its note has no length, so each beat gives one 0x92: 3 beats
  // in each of 32 bars. The deltas between them are 960, the bytes 0x87 0x40, and cannot be
  // mistaken for that status.
  AddPart(c, SequenceWithNote("Beat", 960, 0), 1, 0, kEndless);
  const auto events = TrackEvents(Export(), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), 0x92), 3 * 32);
}

// An extended program change goes out as the bank selects and the program
// change its format names, on the player's channel.
TEST_F(MidiExport, AnExtendedProgramChangeIsWrittenAsItsMessages) {
  Composition* c = NewComposition(project(), kSongComposition, "Song");
  SetCurrentComposition(c);
  Sequence* s = NewSequence(project(), "Bank");
  s->length = 960;
  // The lowest byte names the format and the other three hold its values: 5 for CC 0, 6 for CC 32
  // and 7 for the program.
  const std::uint32_t data = 4u | 5u << 8 | 6u << 16 | 7u << 24;  // format 4: CC 0, CC 32, program
  InsertEvent(s, NewEventWith(kXProgramEvent, MakePlayerId(kMidiPlayerKind, 2), 0, data, 0), nullptr);
  AddPart(c, s, 1, 0, 960);
  // The one event becomes three messages at the same tick, the bank selects ahead of the program
  // change because a synthesizer applies the bank when the program arrives. The delta 0x87 0x40 is
  // 960, the end of the track.
  EXPECT_EQ(TrackEvents(Export(), 1),
            (std::vector<std::uint8_t>{0x00, 0xB2, 0, 5, 0x00, 0xB2, 32, 6, 0x00, 0xC2, 7, 0x87, 0x40, 0xFF, 0x2F, 0x00}));
}

TEST_F(MidiExport, NothingToSaveWithoutParts) {
  // No answer for the file dialog is prepared, since the export is expected to refuse before there
  // is anything to name.
  SetCurrentComposition(NewComposition(project(), kSongComposition, "Empty"));
  EXPECT_EQ(ExportMidiFile(), Outcome::Failed);
  EXPECT_TRUE(WasShown("Nothing to save"));
}

TEST_F(MidiExport, AnEmptyOrZeroLengthSequenceEnds) {
  Composition* c = NewComposition(project(), kSongComposition, "Song");
  SetCurrentComposition(c);
  Sequence* s = SequenceWithNote("Zero", 0, 10);
  s->length = 0;
  // Repeating moves on by the sequence's length, and steps of 0 would never reach 3840. The export
  // has to end by itself and still write the track, which with the tempo track makes 2 chunks.
  AddPart(c, s, 1, 0, 3840);
  EXPECT_EQ(CountChunks(Export()), 2);
}

// 40,000 notes at one tick with keys that alternate low and high: each one
// searched its place through half the tick before; now they are sorted once.
TEST_F(MidiFiles, ManyNotesAtOneTickWithAlternatingKeysComeInSorted) {
  constexpr int kCount = 40000;
  std::vector<std::uint8_t> events = {0x00, 0x90, 0, 100};
  for (int i = 1; i < kCount; ++i) {
    // Even steps take keys 0 to 59 going up, odd ones 127 down to 68: 0, 127, 1, 126 and so on.
    // Each key comes up more than 300 times, so equal events are part of the test as well.
    const int key = i % 2 == 0 ? (i / 2) % 60 : 127 - (i / 2) % 60;
    events.insert(events.end(), {0x00, std::uint8_t(key), 100});  // running status
  }
  // No note is ever ended, only the track, 96 ticks later. The notes must still come in, and the
  // sequence gets its length of 960 from the End of Track.
  events.insert(events.end(), {0x60, 0xFF, 0x2F, 0x00});
  ASSERT_EQ(Import("chord.mid", MidiFile(0, 96, {MidiTrack(events)})), Outcome::Done);
  const Part* part = PartOnTrack(CurrentComposition(), 1);
  ASSERT_NE(part, nullptr);
  const auto read = EventsOf(part);
  ASSERT_EQ(read.size(), std::size_t(kCount));
  // Equal neighbours are allowed, because keys repeat at the same tick; only a step backwards
  // fails. The count before this shows that no duplicates were merged.
  for (std::size_t i = 1; i < read.size(); ++i) ASSERT_LE(CompareEvents(read[i - 1], read[i]), 0) << i;
  EXPECT_EQ(part->sequence->length, 960);
}

}  // namespace
}  // namespace velto::test
