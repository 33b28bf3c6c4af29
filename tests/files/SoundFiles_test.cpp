// The MIDI players file and program files.
#include "files/FileBytes.h"
#include "files/FilesFixture.h"
#include "files/audio/SoundFiles.h"
#include "support/IsolatedFolders.h"

namespace velto::test {
namespace {

// Checks two kinds of sound file by round trips and by files built byte by byte. The players tests
// work on the fixture's players_ array: they save or write the settings file, read it back and
// compare fields, including surplus records, ports out of range and files cut short. The program
// tests build a program with MakeProgram, save it and load it into a new or the same project, then
// follow each zone's destination back to its patch and wave. Handmade program files cover refusals
// and version 88.
class SoundFilesTest : public FilesTest {
 protected:
  // The players are the user's, kept beside the settings.
  static std::filesystem::path PlayersFile() { return UserSettingsFolder() / "Midiplayers.Set"; }

  // Builds a 12-byte header followed by records of 186 bytes, or 170 for version 0, whose list
  // name takes 16 bytes instead of 32. The header's count always matches the records written, so a
  // test that wants a shorter file has to cut the result itself.
  static FileBytes PlayersFileWith(int version, int records, int port) {
    FileBytes file;
    file.Code("VLT!").Code("MDPL").Word(version).Word(records);
    for (int i = 0; i < records; ++i) {
      file.Fixed(("P" + std::to_string(i)).c_str(), 16).Byte(port).Byte(i % 16).Byte(-3).Byte(5).Repeat(255, 5).Byte(0);
      file.Repeat(7, 128).Fixed("List", version == 0 ? 16 : 32);
    }
    return file;
  }
};

TEST_F(SoundFilesTest, MidiPlayersSaveAndReadBack) {
  players_[3].outputPort = 2;
  players_[3].outputChannel = 9;
  players_[3].transpose = -12;
  players_[3].velocity = 20;
  std::strcpy(players_[3].xProgramList, "General");
  players_[3].controllerMap[7] = 11;
  SaveMidiPlayers();
  const std::vector<std::uint8_t> bytes = Bytes(PlayersFile());
  // 12 bytes of header and 128 records of 186 bytes make 23820: all players are written, also
  // those the test never set.
  EXPECT_EQ(bytes.size(), 12u + 128u * 186u);
  // Without clearing first, the checks below would pass on the values still in memory even if
  // nothing were read.
  ClearMidiPlayers();
  ASSERT_EQ(ReadMidiPlayers(), Outcome::Done);
  EXPECT_STREQ(players_[0].name, "Piano");
  EXPECT_STREQ(players_[3].name, "Bass");
  EXPECT_EQ(players_[3].outputPort, 2);
  EXPECT_EQ(players_[3].outputChannel, 9);
  EXPECT_EQ(players_[3].transpose, -12);
  EXPECT_EQ(players_[3].velocity, 20);
  EXPECT_STREQ(players_[3].xProgramList, "General");
  EXPECT_EQ(players_[3].controllerMap[7], 11);
  EXPECT_EQ(players_[3].loadedList, 255);
}

TEST_F(SoundFilesTest, MidiPlayerCountsAndPortsAreBounded) {
  struct Case {
    int version;
    int records;
    int port;
    int expectedPort;
    bool lastUsed;
  };
  // 130 records are more than the 128 players, and the read still succeeds. Port 9 becomes 1 and
  // -9 becomes -1, while 3 is kept. The order matters: the first case fills player 127, so the
  // second, with 100 records, also shows that players beyond the file's count end up empty.
  for (const Case& c : {Case{1, 130, 9, 1, true}, Case{1, 100, 3, 3, false}, Case{0, 128, -9, -1, true}}) {
    WriteBytesTo(PlayersFile(), PlayersFileWith(c.version, c.records, c.port).bytes());
    ASSERT_EQ(ReadMidiPlayers(), Outcome::Done);
    EXPECT_EQ(players_[0].outputPort, c.expectedPort) << c.records;
    // Player 99 is the last record of the shortest file. It comes out right only if the reader
    // steps by the record size of the file's version; a wrong list length would shift each later
    // name.
    EXPECT_STREQ(players_[99].name, "P99");
    EXPECT_STREQ(players_[99].xProgramList, "List");
    EXPECT_EQ(players_[127].name[0] != '\0', c.lastUsed) << c.records;
  }
}

TEST_F(SoundFilesTest, AMissingOrRefusedPlayersFile) {
  EXPECT_EQ(ReadMidiPlayers(), Outcome::Failed);
  // Version 2 announces one record but holds none. The read reports Done and the players keep
  // their values, as the name Bass shows.
  WriteBytesTo(PlayersFile(), FileBytes().Code("VLT!").Code("MDPL").Word(2).Word(1).bytes());
  EXPECT_EQ(ReadMidiPlayers(), Outcome::Done);
  EXPECT_STREQ(players_[3].name, "Bass");
  // A damaged file counts as none (start-up then makes the default players),
  // and its message says which file it is.
  WriteBytesTo(PlayersFile(), FileBytes().Code("VLT!").Code("PROG").bytes());
  EXPECT_EQ(ReadMidiPlayers(), Outcome::Failed);
  EXPECT_TRUE(WasShown("File Format error in Midiplayers.Set"));
  const FileBytes whole = PlayersFileWith(1, 3, 0);
  // Keeps the header, one whole record and 50 bytes of the second, 248 in all. Those 50 bytes
  // include the full 16-byte name P1, so the empty name below shows that a partial record is not
  // taken over piece by piece.
  WriteBytesTo(PlayersFile(), std::vector<std::uint8_t>(whole.bytes().begin(), whole.bytes().begin() + 12 + 186 + 50));
  EXPECT_EQ(ReadMidiPlayers(), Outcome::Failed);
  EXPECT_TRUE(WasShown("Read error in Midiplayers.Set"));
  EXPECT_STREQ(players_[0].name, "P0");
  EXPECT_STREQ(players_[1].name, "") << "a record cut off leaves the player as it was";
}

// A program whose zones play two patches, one of them twice.
Program* MakeProgram(Project* project) {
  Wave* wave = NewWave(project, "Tone", 400);
  // The cast wraps at 256, so sample 399 holds 143.
  for (int i = 0; i < 400; ++i) wave->Samples()[i] = static_cast<std::uint8_t>(i);
  Patch* first = NewPatch(project, false);
  first->wave = wave;
  first->volume = 70;
  LinkPatch(project, first);
  Patch* second = NewPatch(project, false);
  second->wave = wave;
  second->volume = 80;
  LinkPatch(project, second);
  Program* program = NewProgram(project, "Layered");
  LayoutProgramZones(program, 4, 1, 1, 2);
  // Zones name their patch by an id made of kind and number, not by pointer; PatchOf turns the id
  // back into a patch. Zones 3 and 5 share the second one.
  program->zones[0].destination = MakePlayerId(kPatchKind, first->word);
  program->zones[3].destination = MakePlayerId(kPatchKind, second->word);
  program->zones[5].destination = MakePlayerId(kPatchKind, second->word);
  program->zones[6].destination = MakePlayerId(kPatchKind, 900);  // no such patch
  return program;
}

TEST_F(SoundFilesTest, AProgramFileCarriesItsPatchesAndWaves) {
  Program* program = MakeProgram(project());
  SaveProgramFile(program, PathOf("Layered").c_str());
  // Saving changes the program in memory too: the destination that leads to no patch is cleared.
  EXPECT_EQ(program->zones[6].destination, NoPlayerId);
  // The name was given without an extension, and the file is found as Layered.Vpg.
  const std::vector<std::uint8_t> bytes = Bytes(HostPathOf("Layered.Vpg"));
  ASSERT_GT(bytes.size(), 10u);

  // With a new project, the patches and the wave found below can come only from the file. The old
  // program pointer is not used after this.
  NewProject(0);
  Program* loaded = LoadProgramFile(PathOf("Layered.Vpg").c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->name, "Layered");
  EXPECT_EQ(loaded->layers, 2);
  const Patch* a = PatchOf(project(), loaded->zones[0].destination);
  const Patch* b = PatchOf(project(), loaded->zones[3].destination);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->volume, 70);
  EXPECT_EQ(b->volume, 80);
  // The wave stored once comes back once, shared by all its patches.
  ASSERT_NE(a->wave, nullptr);
  EXPECT_EQ(a->wave, b->wave);
  EXPECT_EQ(a->wave->Samples()[399], 399 % 256);
  // The second zone of the same patch found the identical patch.
  EXPECT_EQ(loaded->zones[5].destination, loaded->zones[3].destination);
  EXPECT_EQ(loaded->zones[6].destination, NoPlayerId);
  int patches = 0;
  for (const Patch* p = project()->patches; p != nullptr; p = p->Next()) ++patches;
  // Three zones with valid destinations lead to two patches, so the shared one was not made twice.
  EXPECT_EQ(patches, 2);
}

TEST_F(SoundFilesTest, LoadingAProgramTwiceReusesIdenticalPatches) {
  Program* program = MakeProgram(project());
  SaveProgramFile(program, PathOf("Layered").c_str());
  int before = 0;
  for (const Patch* p = project()->patches; p != nullptr; p = p->Next()) ++before;
  // The same patches with their linked... here internal waves: new waves, new patches.
  Program* loaded = LoadProgramFile(PathOf("Layered.Vpg").c_str());
  ASSERT_NE(loaded, nullptr);
  int after = 0;
  for (const Patch* p = project()->patches; p != nullptr; p = p->Next()) ++after;
  // The growth is two, not three: zones 3 and 5 still share one patch within a single load.
  EXPECT_EQ(after, before + 2);
}

TEST_F(SoundFilesTest, ProgramFilesOfOtherKindsOrAgesAreRefused) {
  WriteBytesTo(HostPathOf("Other.VPG"), FileBytes().Code("VLT!").Code("SONG").Word(90).bytes());
  EXPECT_EQ(LoadProgramFile(PathOf("Other.VPG").c_str()), nullptr);
  // Another kind of file is refused without a message. This has to be checked before the next
  // load, which does show one.
  EXPECT_TRUE(Shown().empty());
  WriteBytesTo(HostPathOf("Old.VPG"), FileBytes().Code("VLT!").Code("PROG").Word(87).bytes());
  EXPECT_EQ(LoadProgramFile(PathOf("Old.VPG").c_str()), nullptr);
  // The message gives the version in hexadecimal: 87 is 0x57.
  EXPECT_TRUE(WasShown("This file is too old (file version=0057).\nUse a previous Velto to upgrade this file."));
  AnswerFileDialogs({""});  // Cancel
  // A null path makes the loader ask for a file, so the answer has to be queued beforehand.
  EXPECT_EQ(LoadProgramFile(nullptr), nullptr);
}

TEST_F(SoundFilesTest, AVersion88ProgramReadsWordSoundsAndPatchTrailers) {
  FileBytes file;
  file.Code("VLT!").Code("PROG").Word(88).Word(0).Fixed("Old", 16).Byte(1).Byte(1).Byte(1).Byte(1).Byte(20).Byte(0).Byte(21).Byte(0);
  file.Fixed("Zone", 16).Word(0x1005).Byte(64).Long(0).Byte(0).Byte(0);
  // The patch record starts with 5, the number also found in the zone's destination 0x1005.
  file.Word(5).Byte(0).Word(-1).Long(-1).Long(-1).Long(-1).Long(0x100000).Long(1176987).Byte(0).Byte(99).Byte(0).Byte(1)
      .Word(0).Word(25).Word(0).Word(127).Zeros(128);
  WriteBytesTo(HostPathOf("Old88.VPG"), file.bytes());
  Program* loaded = LoadProgramFile(PathOf("Old88.VPG").c_str());
  ASSERT_NE(loaded, nullptr);
  const Patch* patch = PatchOf(project(), loaded->zones[0].destination);
  ASSERT_NE(patch, nullptr);
  // The bytes on both sides of the 99 are zero, so reading the patch one byte off would give 0
  // here.
  EXPECT_EQ(patch->volume, 99);
  EXPECT_EQ(loaded->zoneCount, 1);
}

}  // namespace
}  // namespace velto::test
