// Reading project files: headers and versions, bad data answered with the
// format's messages and no project, time scaling, grids, references, player
// maps and renumbered slots.
#include "files/FileBytes.h"
#include "files/FilesFixture.h"
#include "files/projects/ProjectChunks.h"
#include "files/ProjectSamples.h"
#include "model/objects/Grids.h"
#include "model/objects/Reorganise.h"
#include "platform/system/StopSignals.h"

#include <csignal>
#include <cstring>
#include <string>

namespace velto::test {
namespace {

// Each test hands Read a file made in memory and looks at the project, or the null pointer, that
// comes back. The messages the reader showed and the list of projects are shared state of the base
// fixture, so tests that read several files clear the one and delete from the other between reads.
class ProjectReaderTest : public FilesTest {
 protected:
  // Writes the bytes under one fixed name, so a second call replaces the first file. That name
  // matters: the question about a dangling reference is expected to quote made.Vlt. A project that
  // comes back has joined the project list and stays there until DeleteProject.
  Project* Read(const FileBytes& file) {
    WriteBytesTo(HostPathOf("made.Vlt"), file.bytes());
    return ReadProject(PathOf("made.Vlt").c_str());
  }
};

// One damaged file and the answer expected to it. The first field serves just to label a failure,
// since the bytes themselves would not tell which case it was.
struct RefusedFile {
  const char* what;
  FileBytes bytes;
  const char* message;
};

TEST_F(ProjectReaderTest, RefusesBadFilesWithTheirMessageAndNoProject) {
  // The version is quoted in hexadecimal with four digits, so 87 is expected as 0057 and 91 as
  // 005B. "Read error" stands for a file that ends before its data does, "File Format error" for
  // data that is there but not acceptable. A new case has to break one thing and be correct up to
  // that point, or an earlier check answers in its place.
  const RefusedFile cases[] = {
      {"another file", FileBytes().Code("RIFF").Long(0), "Not a Velto Project File"},
      {"an older layout", FileBytes().Code("VLT!").Byte(0x40).Zeros(8),
       "This file is too old (file version=0040)\nUse a previous Velto to upgrade this file."},
      {"version 87", FileBytes().Header(87), "This file is too old (file version=0057)\nUse a previous Velto to upgrade this file."},
      {"version 91", FileBytes().Header(91), "This file is too new (fileversion=005B)\nPlease update your Velto"},
      {"cut after the version", FileBytes().Header(), "Read error"},
      {"cut inside a chunk", FileBytes().Header().Code("TMPO").Word(1), "Read error"},
      {"an unknown chunk", FileBytes().Header().Code("ABCD").Code("EOF!"), "File Format error"},
      {"no ticks per quarter", FileBytes().Header().Code("TSGN").Word(0).Long(3840).Code("EOF!"), "File Format error"},
      {"negative ticks per quarter", FileBytes().Header().Code("TSGN").Word(-96).Long(3840).Code("EOF!"), "File Format error"},
      {"an event type beyond 11", FileBytes().Header().Code("SQNC").Word(1).Fixed("S", 16).Word(-1).Long(0).Long(960).Word(0).Long(1)
                                      .Byte(12).Long(0).Long(0).Word(0).Long(0).Long(0).Code("EOF!"), "File Format error"},
      {"a sysex count past the end", FileBytes().Header().Code("SQNC").Word(1).Fixed("S", 16).Word(-1).Long(0).Long(960).Word(0).Long(1)
                                         .Byte(7).Long(0).Long(0).Word(0).Long(0x7FFFFFF0), "Read error"},
      {"an event before the start", FileBytes().Header().Code("SQNC").Word(1).Fixed("S", 16).Word(-1).Long(0).Long(960).Word(0).Long(1)
                                        .Byte(0).Long(0).Long(-960).Word(0).Long(0).Long(0).Code("EOF!"), "File Format error"},
      {"an event count past the end", FileBytes().Header().Code("SQNC").Word(1).Fixed("S", 16).Word(-1).Long(0).Long(960).Word(0).Long(100000),
       "Read error"},
      // A count is a signed word: a negative one is damage; a count the
      // file does not hold ends where the file does.
      {"a negative count of compositions", FileBytes().Header().Code("ARNG").Word(-1), "File Format error"},
      {"a negative count of sequences", FileBytes().Header().Code("SQNC").Word(-32768), "File Format error"},
      {"more sequences than the file holds", FileBytes().Header().Code("SQNC").Word(4097), "Read error"},
      {"a program of 129 zones", FileBytes().Header().Code("PROG").Word(1).Word(0).Fixed("P", 16).Byte(128).Byte(1).Byte(1).Byte(2).Zeros(4),
       "File Format error"},
      {"a program without zones", FileBytes().Header().Code("PROG").Word(1).Word(0).Fixed("P", 16).Byte(0).Byte(1).Byte(1).Byte(1).Zeros(4),
       "File Format error"},
      {"a wave of three channels", FileBytes().Header().Code("PACH").Word(1).Word(0).Byte('I').Word(-1).Fixed("W", 16).Long(44100).Byte(3).Byte(16).Long(0),
       "File Format error"},
      {"a wave larger than the file", FileBytes().Header().Code("PACH").Word(1).Word(0).Byte('I').Word(-1).Fixed("W", 16).Long(44100).Byte(1).Byte(16).Long(1 << 30),
       "Read error"},
      {"a track beyond 127", FileBytes().Header().Code("KMAP").Byte(0).Byte(200), "File Format error"},
      {"a part on track 128, one past the last", FileBytes().Header().Code("KMAP").Byte(0).Byte(128),
       "File Format error"},
  };
  for (const RefusedFile& c : cases) {
    // Without this a case could pass on the message an earlier case left behind.
    Shown().clear();
    EXPECT_EQ(Read(c.bytes), nullptr) << c.what;
    EXPECT_TRUE(WasShown(c.message)) << c.what << ": " << (Shown().empty() ? "nothing shown" : Shown().back());
    // The fixture's own project is the first in the list, so a null Next() means that the refused
    // file left nothing linked behind it.
    EXPECT_EQ(ProjectList()->Next(), nullptr) << c.what << ": a half-read project remains";
  }
}

// A count is a signed word: 32,767 compositions or sequences is the most a
// file can hold, and the reader takes up to that many. One less and exactly
// as many are read on into their records (which these files cut short);
// 0x8000, one more, is damage.
TEST_F(ProjectReaderTest, CountsUpToTheLargestSignedWordAreTaken) {
  // The message tells how far the reader got. "Read error" means the count was accepted and the
  // file ended in the records, while "File Format error" means the count itself was refused.
  // Written as a word, 0x8000 reads back as -32768.
  const struct {
    const char* chunk;
    int count;
    const char* message;
  } cases[] = {
      {"ARNG", 32766, "Read error"}, {"ARNG", 32767, "Read error"}, {"ARNG", 0x8000, "File Format error"},
      {"SQNC", 32766, "Read error"}, {"SQNC", 32767, "Read error"}, {"SQNC", 0x8000, "File Format error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chunk) + " " + std::to_string(c.count));
    Shown().clear();
    EXPECT_EQ(Read(FileBytes().Header().Code(c.chunk).Word(c.count)), nullptr);
    EXPECT_TRUE(WasShown(c.message)) << (Shown().empty() ? "nothing shown" : Shown().back());
    // Running out of file has to be the one thing that stops a count of 32766 or 32767, so a limit
    // on the number of objects must not answer first.
    EXPECT_FALSE(WasShown("Sorry, too many compositions in this file"));
    EXPECT_FALSE(WasShown("Sorry, too many sequences in this file"));
  }
}

// The byte after the file code decides here. 0x40 is refused as too old, but 0x47 is announced as
// a known layout and reading goes on, so this file must produce both the announcement and the
// error about its contents.
TEST_F(ProjectReaderTest, AnOldLayoutByteIsAnnouncedAsTheOldFormat) {
  EXPECT_EQ(Read(FileBytes().Code("VLT!").Byte(0x47).Code("TMPO")), nullptr);
  EXPECT_TRUE(WasShown("This is an VLT-47 file ..."));
  EXPECT_TRUE(WasShown("File Format error"));
}

// The two values are treated differently. A tempo outside 40000 to 500000 moves to the nearer
// limit, so 30000 gives 40000 and 600000 gives 500000. A snap out of range is replaced by 3840
// instead: both 480 and 70000 end there, while 61440 is kept.
TEST_F(ProjectReaderTest, ClampsTheTempoAndPlaySnap) {
  struct Case {
    std::int64_t tempo;
    std::int32_t expectedTempo;
    int ticks;
    std::int64_t snap;
    Ticks expectedSnap;
  };
  for (const Case& c : {Case{30000, 40000, 960, 480, 3840}, Case{600000, 500000, 960, 61440, 61440},
                        Case{120000, 120000, 480, 960, 1920}, Case{120000, 120000, 960, 70000, 3840}}) {
    // TSGN holds the file's ticks per quarter ahead of the snap. With 480 ticks, half of the 960
    // used in memory, a stored snap of 960 becomes 1920.
    Project* project = Read(FileBytes().Header().Code("TMPO").Long(c.tempo).Word(-1).Code("TSGN").Word(c.ticks).Long(c.snap).Code("EOF!"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->tempo, c.expectedTempo);
    EXPECT_EQ(project->playSnap, c.expectedSnap);
    // Accepted projects join the list, so each pass removes its own before the next file is read.
    DeleteProject(project);
  }
}

// A file with 480 ticks per quarter has a time factor of 960 / 480 = 2, which turns the left
// locator 960 into 1920. The right locator holds the endless mark, which is not a time and must
// not be doubled.
TEST_F(ProjectReaderTest, HalfTheTicksPerQuarterDoublesTimesAndKeepsEndless) {
  Project* project = Read(FileBytes().Header().Code("GSET").Zeros(18).Code("TSGN").Word(480).Long(3840)
                              .Code("ARNG").Word(1).Composition("Song", 960, 0x7FFFFFF).Long(0x4F410000).Code("EOF!"));
  ASSERT_NE(project, nullptr);
  ASSERT_NE(project->compositions, nullptr);
  EXPECT_EQ(project->compositions->leftLocator, 1920);
  // The cycle is set from the locators, which rounds them down to whole beats.
  EXPECT_EQ(project->compositions->rightLocator, kEndless / kTicksPerBeat * kTicksPerBeat);
  EXPECT_EQ(project->compositions->arrangeValues[0], 24);
  // The long after the compositions is the reference to the current one, and 0x4F410000 resolves
  // to the first in the list.
  EXPECT_EQ(project->currentComposition, project->compositions);
}

TEST_F(ProjectReaderTest, NegativeTimesKeepTheirValueWhenScaled) {
  // ScaleTicks takes its factor from the shared load state, so the test sets it by hand and puts
  // 1.0 back at the end for whatever runs later.
  TheLoadSave().timeFactor = 1.0;
  for (const int value : {-1, -5, -959, 0, 7}) EXPECT_EQ(ScaleTicks(value, true), value);
  TheLoadSave().timeFactor = 2.5;
  // Halves round away from zero on both sides: -1 * 2.5 = -2.5 gives -3, and 2.5 gives 3. Adding
  // 0.5 and cutting off the fraction would give -2 for the negative one.
  EXPECT_EQ(ScaleTicks(-1, true), -3);
  EXPECT_EQ(ScaleTicks(1, true), 3);
  // The endless mark comes out as itself and not as 2.5 times its value.
  EXPECT_EQ(ScaleTicks(0x7FFFFFF, false), kEndless);
  TheLoadSave().timeFactor = 1.0;
}

TEST_F(ProjectReaderTest, StoredGridsSelectBuiltInGridsOrSequences) {
  struct Case {
    std::int64_t stored;
    int builtIn;
  };
  // A built-in grid is stored as -2 minus its index, so -5 is grid 3 and -18 is grid 16, the last
  // of 17. Numbers below that select nothing and fall back to grid 3.
  for (const Case& c : {Case{-2, 0}, Case{-5, 3}, Case{-18, 16}, Case{-19, 3}, Case{-1000, 3}}) {
    Project* project = Read(FileBytes().Header().Code("CGRV").Long(c.stored).Word(30).Code("EOF!"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(BuiltInGridIndex(project->grid), c.builtIn) << c.stored;
    EXPECT_EQ(project->swing, 30);
    DeleteProject(project);
  }
  // CGRV comes before SQNC here, so the reference points at a sequence that has not been read yet.
  // It can be turned into a pointer only once the sequences are in.
  Project* project = Read(FileBytes().Header().Code("CGRV").Long(0x4F530000).Word(25)
                              .Code("SQNC").Word(1).EmptySequence("Groove", 960).Code("EOF!"));
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->grid, project->sequences);
}

TEST_F(ProjectReaderTest, AReferenceToNothingAsksWhetherToGoOn) {
  // The file has no compositions, yet its reference to the current one is not zero, so it cannot
  // be resolved.
  const FileBytes file = FileBytes().Header().Code("ARNG").Word(0).Long(0x4F580000).Code("EOF!");
  // One question names the damaged file.
  Answer({1});
  EXPECT_EQ(Read(file), nullptr);
  EXPECT_TRUE(WasShown("made.Vlt refers to an object it does not hold.\n\nTry continue loading ?"));
  // Answer 0 goes on and answer 1 gives up. Going on drops the reference, so the project loads
  // with no current composition.
  Answer({0});
  Project* project = Read(file);
  ASSERT_NE(project, nullptr) << Shown().back();
  EXPECT_EQ(project->currentComposition, nullptr);
}

TEST_F(ProjectReaderTest, OldDestinationsDecodeByTheirTopBits) {
  struct Case {
    std::uint16_t code;
    PlayerId id;
  };
  // The top four bits pick the kind and the rest is the index: 0x13FF is patch 0x3FF and 0x4104 is
  // synth rack 0x104. Mixer codes split further: in 0x3065 the digit 6 less 3 gives strip 3 and
  // the last digit gives 5. Codes starting with F are fixed values, and an unassigned kind such as
  // 5 decodes to no player.
  const Case cases[] = {{0xF000, MidiInputPlayerId},       {0xF001, OwnPlayerId},
                        {0xFFFF, NoPlayerId},              {0x0005, MakePlayerId(kMidiPlayerKind, 5)},
                        {0x13FF, MakePlayerId(kPatchKind, 0x3FF)}, {0x207F, MakePlayerId(kProgramKind, 0x7F)},
                        {0x3065, MixerPlayerId(0, 3, 5)},  {0x305F, MixerPlayerId(0, 2, 15)},
                        {0x4104, MakePlayerId(kSynthRackKind, 0x104)}, {0x5000, NoPlayerId}};
  for (const Case& c : cases) EXPECT_EQ(DecodeOldDestination(c.code), c.id) << std::hex << c.code;
}

TEST_F(ProjectReaderTest, StoredPlayersAreFoundByName) {
  // Player 3 was "Drums" where it was saved; here "Drums" is player 7.
  const FileBytes file = FileBytes().Header().Code("MDPL").Word(2).Word(3).Text("Drums").Byte(0).Byte(9)
                             .Word(0).Text("Piano").Byte(0).Byte(0)
                             .Code("PLYR").Long(3).Long(0).Long(3).Long(9).Zeros(13 * 4)
                             .Code("EOF!");
  Project* project = Read(file);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->midiInputPlayer, MakePlayerId(kMidiPlayerKind, 7));
  EXPECT_EQ(project->midiInputRouting[0], MakePlayerId(kMidiPlayerKind, 0));
  EXPECT_EQ(project->midiInputRouting[1], MakePlayerId(kMidiPlayerKind, 7));
  // A player "MDPL" did not name keeps its index.
  EXPECT_EQ(project->midiInputRouting[2], MakePlayerId(kMidiPlayerKind, 9));
}

TEST_F(ProjectReaderTest, AnUnknownPlayerAsksAndCancelStopsTheMatching) {
  // "Organ" is not among the players here, which raises the question, and it comes before "Drums"
  // so that the cancelled matching still has a name to go.
  const FileBytes file = FileBytes().Header().Code("MDPL").Word(2).Word(4).Text("Organ").Byte(0).Byte(0)
                             .Word(5).Text("Drums").Byte(0).Byte(0)
                             .Code("PLYR").Long(4).Long(5).Zeros(15 * 4).Code("EOF!");
  Project* project = Read(file);
  ASSERT_NE(project, nullptr) << Shown().back();
  EXPECT_EQ(project->midiInputPlayer, MakePlayerId(kMidiPlayerKind, 4));
  // "Drums" would have matched player 7. Keeping 5 shows that the cancel ended the matching for
  // the names after it too, while the load itself succeeded.
  EXPECT_EQ(project->midiInputRouting[0], MakePlayerId(kMidiPlayerKind, 5));
}

TEST_F(ProjectReaderTest, PatchSlotsAreRenumberedAndEveryIdFollows) {
  // Makes a gap in the slots: the first patch takes slot 0 and the second slot 1, then the first
  // is removed. In the loaded project the remaining patch has slot 0, so the ids in the zone, the
  // event and the input player must change from 1 to 0 with it.
  Patch* patch = NewPatch(project(), false);
  Patch* moved = NewPatch(project(), false);
  ASSERT_EQ(moved->word, 1u);
  LinkPatch(project(), moved);
  // The slot is emptied before the patch is freed, so that the save does not find a pointer to
  // freed memory in the table.
  project()->slots.patches[0] = nullptr;
  FreeModelObject(patch);
  Program* program = NewProgram(project(), "Keys");
  program->zones[0].destination = MakePlayerId(kPatchKind, 1);
  Sequence* sequence = MakeSequence("Line", kEndless);
  Event* note = AddNote(sequence, 0, 60);
  note->player = MakePlayerId(kPatchKind, 1);
  project()->midiInputPlayer = MakePlayerId(kPatchKind, 1);

  Project* loaded = SaveAndRead("slots.Vlt");
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->slots.patches[0], nullptr);
  EXPECT_EQ(loaded->slots.patches[1], nullptr);
  EXPECT_EQ(loaded->programs->zones[0].destination, MakePlayerId(kPatchKind, 0));
  EXPECT_EQ(loaded->sequences->events->player, MakePlayerId(kPatchKind, 0));
  EXPECT_EQ(loaded->midiInputPlayer, MakePlayerId(kPatchKind, 0));
}

TEST_F(ProjectReaderTest, ChunksInAnyOrderAndGsetAreRead) {
  // The chunks come in an unusual order, and the bytes after EOF! are no valid chunk: the load
  // succeeds because reading ends at that code.
  Project* project = Read(FileBytes().Header().Code("MMIX").Repeat(5, 40).Code("GSET").Zeros(18).Code("TMPO").Long(90000).Word(-1)
                              .Code("NPAD").Repeat('x', 1024).Code("EOF!").Code("junk"));
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->tempo, 90000);
  EXPECT_EQ(project->mixingDeskControllers[39], 5);
  EXPECT_TRUE(TheLoadSave().hasNotepad);
}

// 200,000 events stored last first (only a hand-made file holds them so):
// they come back sorted, linked once instead of searched for one by one,
// which took the square of their count.
TEST_F(ProjectReaderTest, EventsStoredInReverseOrderLoadSorted) {
  constexpr int kCount = 200000;
  MakeComposition(kSongComposition, "Song");
  Sequence* sequence = NewSequence(project(), "Long");
  ASSERT_NE(sequence, nullptr);
  sequence->length = kEndless;
  Event* last = nullptr;
  for (int i = 0; i < kCount; ++i) {
    // Positions run from 200000 down to 1 and no two are equal, which is why the check after the
    // load can ask for strictly rising ones.
    Event* event = NewEventWith(kNoteEvent, 0, kCount - i, MidiWord(0x90, 60 + i % 2, 100), 10);
    ASSERT_NE(event, nullptr);
    ObjectListAppend(&sequence->events, last, event);  // as the file will hold them
    last = event;
  }
  // The object check knows events are sorted: the save goes to the error file.
  Answer({0, 0, 0, 0});  // "Internal error" OK, "Save anyway as Error.Vlt ?" Yes, the tidying's boxes OK
  ASSERT_EQ(SaveProject(PathOf("Reversed.Vlt").c_str()), Outcome::Done);
  Messages().clear();
  // The check after the load covers every project: this one sorted again.
  std::vector<Event*> events;
  // Gathers the pointers first and empties the list, because merging relinks these same events.
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) events.push_back(e);
  sequence->events = nullptr;
  ObjectListMerge<Event>(&sequence->events, events, CompareEvents);
  char saved[256];
  ErrorFilePath(saved);
  Project* loaded = ReadProject(saved);
  ASSERT_NE(loaded, nullptr);
  // Searches by name, so the test does not depend on where the sequence stands in the loaded list.
  const Sequence* read = loaded->sequences;
  while (read != nullptr && std::strcmp(read->name, "Long") != 0) read = read->Next();
  ASSERT_NE(read, nullptr);
  int count = 0;
  for (const Event* e = read->events; e != nullptr; e = e->Next(), ++count) {
    if (e->Next() != nullptr) {
      ASSERT_LT(e->position, e->Next()->position) << count;
    }
  }
  EXPECT_EQ(count, kCount);
  DeleteProject(loaded);
}

// Damage by one flipped bit anywhere in the sequences:
// the reader refuses the file itself or gives a project the object check
// accepts, never one that the check of every object then calls an internal
// error.
TEST_F(ProjectReaderTest, AFlippedBitNeverReachesTheObjectCheck) {
  ProjectBuilder builder(project(), 7);
  builder.BuildAll(2, 12);
  ASSERT_EQ(SaveProject(PathOf("Song.Vlt").c_str()), Outcome::Done);
  const std::vector<std::uint8_t> good = Bytes(HostPathOf("Song.Vlt"));
  // Gives the offset of the first place where the four letters occur, or the file's size when they
  // do not. The ASSERT_LT below therefore fails if SQNC is not found.
  const auto chunk = [&good](const char* code) {
    return static_cast<std::size_t>(std::search(good.begin(), good.end(), code, code + 4) - good.begin());
  };
  const std::size_t from = chunk("SQNC");
  const std::size_t to = chunk("KMAP");
  ASSERT_LT(from, to);
  int refused = 0;
  for (std::size_t at = from; at < to; ++at) {
    // Starts again from the good bytes, so each pass has exactly one flipped bit.
    std::vector<std::uint8_t> bad = good;
    // The top bit is the sign when the byte is the first of a stored number: a count of 2, bytes
    // 00 02, becomes 80 02, which is -32766.
    bad[at] ^= 0x80;
    Shown().clear();
    Project* read = ReadProjectImage(bad.data(), static_cast<std::uint32_t>(bad.size()));
    for (const std::string& text : Shown()) ASSERT_EQ(text.find("Internal error"), std::string::npos) << "byte " << at;
    ASSERT_EQ(LastObjectCheckFault(), 0) << "byte " << at;
    if (read != nullptr) {
      DeleteProject(read);
    } else {
      ++refused;
    }
  }
  // Some flips must be refused, or the loop would have shown nothing about damage.
  EXPECT_GT(refused, 0);
}

TEST_F(ProjectReaderTest, ADamagedFileIsNamedAndTheOpenProjectStays) {
  MakeComposition(kSongComposition, "Work");
  Project* const before = CurrentProject();
  const FileBytes file = FileBytes().Header().Code("SQNC").Word(1).EmptySequence("S", 960).Code("EOF!");
  std::vector<std::uint8_t> bytes = file.bytes();
  // The one sequence gets an event whose position has its top bit flipped.
  bytes.resize(bytes.size() - 8);
  // As a signed long the position is -2147482688, far before the start of the sequence.
  const FileBytes event = FileBytes().Long(1).Byte(0).Long(0).Long(0x80000000 + 960).Word(0).Long(0).Long(0).Code("EOF!");
  bytes.insert(bytes.end(), event.bytes().begin(), event.bytes().end());
  WriteBytesTo(HostPathOf("Flipped.Vlt"), bytes);
  // OpenProject would replace the current project on success. On failure it has to leave the same
  // project object in place, which the pointer taken beforehand proves.
  EXPECT_EQ(OpenProject(PathOf("Flipped.Vlt").c_str()), Outcome::Failed);
  EXPECT_TRUE(WasShown("File Format error in Flipped.Vlt")) << (Shown().empty() ? "nothing shown" : Shown().front());
  EXPECT_TRUE(WasShown("Couldn't open project 'Flipped.Vlt'"));
  EXPECT_EQ(CurrentProject(), before);
  EXPECT_STREQ(CurrentProject()->compositions->name, "Work");
  EXPECT_EQ(ProjectList()->Next(), nullptr);
  EXPECT_EQ(LastObjectCheckFault(), 0);
}

// A stop signal while a long project loads: the load ends as a cancelled
// one (no project, no message), and the program is free to end.
TEST_F(ProjectReaderTest, AStopSignalEndsALongLoad) {
  MakeComposition(kSongComposition, "Song");
  Sequence* sequence = NewSequence(project(), "Long");
  ASSERT_NE(sequence, nullptr);
  sequence->length = kEndless;
  for (int i = 0; i < 20000; ++i) AddNote(sequence, i, 60);
  ASSERT_EQ(SaveProject(PathOf("Long.Vlt").c_str()), Outcome::Done);
  Shown().clear();
  {
    // Within this scope SIGTERM is recorded instead of ending the test program. The scope closes
    // before the last read, which then loads the same file to show that the file was not the
    // cause.
    const platform::StopSignalScope stopSignals;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(platform::StopSignalReceived(), SIGTERM);
    EXPECT_EQ(ReadProject(PathOf("Long.Vlt").c_str()), nullptr);
  }
  EXPECT_TRUE(Shown().empty());
  EXPECT_NE(ReadProject(PathOf("Long.Vlt").c_str()), nullptr) << "without the signal it loads";
}

}  // namespace
}  // namespace velto::test
