// Projects of the older layout: times in 384 ticks a quarter, players by
// position and name, drum notes through the drum map, muted tracks, notepad.
#include "files/FileBytes.h"
#include "files/FilesFixture.h"

namespace velto::test {
namespace {

// The static string outlives a single test, which is why SetUp clears it.
std::string& NotepadShown() {
  static std::string text;
  return text;
}
void RecordTextWindow(const char* title, const char* text) { NotepadShown() = std::string(title) + ":" + text; }

// Sixteen bytes with a fixed velocity of 100. For a note, the last long is its length in old
// ticks.
FileBytes& OldEvent(FileBytes& file, int type, int player, int position, std::uint8_t status, std::uint8_t key, int second) {
  return file.Byte(type).Byte(player).Long(position).Word(0).Byte(status).Byte(key).Byte(100).Byte(0).Long(second);
}

// Everything up to the composition section.
FileBytes OldSettings(const char* firstNote) {
  FileBytes file;
  // The version byte 0x47 is shown in hexadecimal, hence "VLT-47" in the message the first test
  // expects.
  file.Code("VLT!").Byte(0x47).Code("GSET").Zeros(18).Code("TMPO").Long(30000).Zeros(2).Code("TSGN").Word(3).Zeros(2);
  file.Code("SYNC").Zeros(2).Word(7);
  // Clock entries are times too and are scaled by 960 / 384 = 2.5: entry 2 is written as 32 and
  // read as 80.
  for (int k = 0; k < 24; ++k) file.Word(k * 16);
  file.Word(-1).Word(3).Word(0).Zeros(2).Word(30);
  file.Code("CLCK").Word(1);
  OldEvent(file, 0, 0, 0, 0x99, 37, 0).Word(2);
  file.Code("CGRV").Zeros(4).Word(40);
  file.Code("INST").Word(3);
  // A player's number is its place in this list, so 1 is "Drums" and 2 is "Bass". The reader looks
  // the name up among the present players, where the numbers are 7 and 3.
  for (const char* name : {"Piano", "Drums", "Bass"}) file.Zeros(2).Fixed(name, 16).Zeros(150);
  file.Zeros(16).Code("SLST").Word(1).Zeros(19).Word(2).Zeros(48);
  file.Code("DMAP");
  // Key 36 goes to player 2 and key 38; the other keys map to themselves on player 0. A drum note
  // that missed the map would thus keep its key 36.
  for (int key = 0; key < 128; ++key) file.Fixed(key == 36 ? firstNote : "", 16).Byte(key == 36 ? 2 : 0).Byte(key == 36 ? 38 : key).Long(0);
  return file;
}

FileBytes OldProject(bool muteTrack5, const char* notepadLine) {
  FileBytes file = OldSettings("Kick");
  file.Code("ARNG").Word(1).Fixed("Old Song", 16).Long(0).Long(384 * 4).Word(128).Word(16);
  file.Fixed("Initial Events", 16).Long(0x7FFFFFF).Word(0).Word(0);
  file.Word(0).Word(1);
  // A part on track 5 from 384 to 768, read as 960 to 1920. The -3 is compared later as 0xFD, its
  // low byte. The long 0x4F530000 refers to the first sequence, "Beat".
  file.Byte(5).Byte(1).Byte(2).Byte(-3).Word(0).Long(0x4F530000).Long(384).Long(768);
  file.Code("TRAX");
  for (int t = 0; t < 128; ++t) file.Byte(muteTrack5 && t == 5 ? 1 : 0);
  file.Zeros(2048);
  file.Code("SQNC").Word(1).Fixed("Beat", 16).Long(1536).Word(0).Word(2);
  // Type 6 sends this note through the drum map. It comes out as a plain note event with the map's
  // player and key, and its length goes from 96 to 240.
  OldEvent(file, 6, 0, 0, 0x99, 36, 96);
  OldEvent(file, 0, 1, 384, 0x90, 60, 192);
  file.Code("KMAP").Zeros(128 * 18).Code("NPAD");
  std::string line = notepadLine;
  // Notepad lines have a fixed width of 64, so the text is padded with blanks or cut. With the 15
  // blank lines below, the notepad fills 1024 bytes.
  line.resize(64, ' ');
  file.Raw(line.data(), 64).Repeat(' ', 15 * 64);
  file.Code("CSPC").Zeros(40).Code("MFDR").Zeros(512).Word(1).Zeros(28);
  // The chained calls return a reference to the local object, which is copied into the result
  // before the local goes away.
  return OldEvent(file, 0, 0, 0, 0x90, 1, 0).Zeros(4);
}

class OldProjectReaderTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    NotepadShown().clear();
    TheModelSeams().gui.textWindow = RecordTextWindow;
  }
  Project* Read(const FileBytes& file) {
    WriteBytesTo(HostPathOf("old.Vlt"), file.bytes());
    return ReadProject(PathOf("old.Vlt").c_str());
  }
};

TEST_F(OldProjectReaderTest, ConvertsTheOldLayoutIntoCurrentObjects) {
  Project* project = Read(OldProject(true, "   Hello old notes   "));
  ASSERT_NE(project, nullptr) << (Shown().empty() ? "" : Shown().back());
  EXPECT_TRUE(WasShown("This is an VLT-47 file ..."));
  EXPECT_EQ(project->tempo, 30000) << "the old tempo is stored without clamping";
  EXPECT_EQ(project->clockTable[2], 80);
  EXPECT_EQ(project->smpteFrameRate, 30);
  EXPECT_EQ(project->countIn, 2);
  EXPECT_EQ(project->swing, 40);

  const Composition* song = project->compositions;
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(project->currentComposition, song);
  EXPECT_STREQ(song->name, "Old Song");
  EXPECT_EQ(song->type, kSongComposition);
  EXPECT_EQ(song->beatsPerBar, 3);
  // Four old quarters, 4 × 384 = 1536, times 2.5.
  EXPECT_EQ(song->rightLocator, 3840);
  const Part* part = song->parts;
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->start, 960);
  EXPECT_EQ(part->end, 1920);
  EXPECT_EQ(part->track, 5);
  EXPECT_EQ(part->muteCount, 1);
  EXPECT_EQ(part->player, OwnPlayerId);
  EXPECT_EQ(part->velocityOffset, 0xFD);
  ASSERT_NE(part->sequence, nullptr);
  EXPECT_STREQ(part->sequence->name, "Beat");
  EXPECT_EQ(song->trackPlayers[5], OwnPlayerId);
  EXPECT_EQ(song->muteSolo[5][0], 1);
  // The neighbouring track shows that the mute bytes are not read one place off.
  EXPECT_EQ(song->muteSolo[4][0], 0);

  const Sequence* beat = part->sequence;
  EXPECT_EQ(beat->length, 3840);
  const Event* drum = beat->events;
  ASSERT_NE(drum, nullptr);
  // Drum-map player 2 is "Bass" in the file, player 3 here; key 36 became 38.
  EXPECT_EQ(drum->type, kNoteEvent);
  EXPECT_EQ(drum->player, MakePlayerId(kMidiPlayerKind, 3));
  EXPECT_EQ(MidiWordByte(drum->data, 1), 38);
  EXPECT_EQ(drum->length, 240u);
  const Event* note = drum->Next();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->player, MakePlayerId(kMidiPlayerKind, 7)) << "old player 1 is \"Drums\"";
  EXPECT_EQ(note->position, 960);
  EXPECT_EQ(note->length, 480u);
  // The blanks around the text and the 15 blank lines are gone; one line end remains.
  EXPECT_EQ(NotepadShown(), "Notepad:Hello old notes\r\n");
}

TEST_F(OldProjectReaderTest, BlankNotepadOpensNoWindowAndUnmutedTracksStayOpen) {
  Project* project = Read(OldProject(false, ""));
  ASSERT_NE(project, nullptr);
  // A call would have left at least the colon, so an empty string proves that no window was
  // opened.
  EXPECT_EQ(NotepadShown(), "");
  EXPECT_EQ(project->compositions->muteSolo[5][0], 0);
}

TEST_F(OldProjectReaderTest, SectionsOutOfOrderOrMissingAreFormatErrors) {
  FileBytes missingPlayers;
  // The zeros stand in for the SYNC fields at their true size, 62 bytes with the 24 clock words.
  // The reader thus stays in step up to SLST, which stands where INST is due.
  missingPlayers.Code("VLT!").Byte(0x47).Code("GSET").Zeros(18).Code("TMPO").Long(1).Zeros(2).Code("TSGN").Word(4).Zeros(2)
      .Code("SYNC").Zeros(2 + 2 + 48 + 6 + 2 + 2).Code("CLCK").Word(0);
  OldEvent(missingPlayers, 0, 0, 0, 0x90, 1, 0).Word(0).Code("CGRV").Zeros(6).Code("SLST");
  EXPECT_EQ(Read(missingPlayers), nullptr);
  EXPECT_TRUE(WasShown("File Format error"));
  const std::vector<std::uint8_t> whole = OldProject(true, "x").bytes();
  // Without this, messages from the first file would still be in the list for the second check.
  Shown().clear();
  FileBytes cut;
  // The file ends with a 16-byte event and four zeros. Ten bytes less cuts into that event, with
  // all the sections before it whole, so the error is a read error and not one of format.
  cut.Raw(whole.data(), whole.size() - 10);
  EXPECT_EQ(Read(cut), nullptr);
  EXPECT_TRUE(WasShown("Read error"));
  // Neither failed read may leave a project linked in the list.
  EXPECT_EQ(ProjectList()->Next(), nullptr);
}

}  // namespace
}  // namespace velto::test
