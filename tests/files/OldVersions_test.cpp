// Hand-made project files of versions 88 and 89: coded word destinations,
// records without their later fields, the old mixing desk and the Synth
// Rack's channel offset.
#include "files/FileBytes.h"
#include "files/FilesFixture.h"

namespace velto::test {
namespace {

class OldVersionsTest : public FilesTest {
 protected:
  Project* Read(const FileBytes& file) {
    WriteBytesTo(HostPathOf("old.Vlt"), file.bytes());
    return ReadProject(PathOf("old.Vlt").c_str());
  }
};

// A version 88 part record: word destination, no flags.
FileBytes& OldPart(FileBytes& file, int track, int dest, std::int64_t ref, int start, int end) {
  return file.Byte(0).Byte(track).Byte(0).Word(dest).Byte(2).Byte(-2).Word(0).Long(ref).Long(start).Long(end);
}

// Destinations are 16-bit words here, with the kind in the top four bits and the number below:
// 0x0003 is MIDI player 3, 0x1000 patch 0, 0x2001 program 1. 0xF000 means the MIDI input player,
// 0xF001 the own player and 0xFFFF no player.
FileBytes Version88File() {
  FileBytes file;
  file.Header(88);
  file.Code("SYNC").Byte(0).Word(0x0003).Word(9);
  for (int k = 0; k < 24; ++k) file.Word(k * 40);
  file.Word(-1).Word(5).Word(0).Long(77).Byte(0).Word(0xFFFF).Word(24);
  file.Code("PLYR").Word(0x1000);
  for (int k = 0; k < 16; ++k) file.Word(0xF000);
  // Two pairs are stored as destination and controller together, then nine destinations followed
  // by their nine controllers, twice. That makes 2 + 9 + 9 = 20 pairs, of which the test checks
  // the first and the last.
  file.Code("CSPC").Word(0x2001).Byte(7).Word(0xFFFF).Byte(10);
  for (int k = 0; k < 9; ++k) file.Word(0xFFFF);
  file.Repeat(7, 9);
  for (int k = 0; k < 9; ++k) file.Word(0xFFFF);
  file.Repeat(10, 9);
  file.Code("SQNC").Word(1).Fixed("Riff", 16).Word(-1).Long(0x7FFFFFF).Word(0).Long(1);
  // In the mixer destination 0x3065 the low part 0x065 is 3 × 32 + 5, which is read as
  // MixerPlayerId(0, 3, 5). Times are not scaled in this version: the length 100 stays 100.
  file.Byte(0).Word(0x3065).Long(960).Word(-5).Byte(0x90).Byte(60).Byte(100).Byte(0).Long(100);
  file.Code("ARNG").Word(1).Fixed("Song", 16).Byte('A').Byte(0).Byte(4).Byte(0).Long(0).Long(3840).Word(128).Word(16);
  file.Fixed("Initial Events", 16).Word(-1).Long(0x7FFFFFF).Word(0).Long(0).Word(12);
  // Track 2 alone has a player; the others hold the word for none.
  for (int t = 0; t < 128; ++t) file.Word(t == 2 ? 0x0007 : 0xFFFF);
  file.Zeros(256 + 2048).Word(1);
  OldPart(file, 2, 0xF001, 0x4F530000, 0, 1920);
  file.Long(0x4F410000);
  file.Code("KMAP");
  // Key 60 refers to the first sequence, "Riff"; a reference of 0 leaves a key without one. Such
  // keys still take up a full record.
  for (int key = 0; key < 128; ++key) OldPart(file, key, 0xFFFF, key == 60 ? 0x4F530000 : 0, 0, 0x7FFFFFF);
  for (int key = 0; key < 128; ++key) {
    // These records vary in size: a zero word stands alone, while the 'E' of key 5 is followed by
    // 17 more bytes. Reading a body for the empty keys would put the reader out of step.
    file.Word(key == 5 ? 'E' : 0);
    if (key == 5) file.Byte(0).Word(0).Long(0).Word(0).Long(0).Long(0);
  }
  // The 77 on the next line is what the test looks for as the patch's volume.
  file.Code("PACH").Word(1).Word(0).Byte(0).Word(-1).Long(-1).Long(-1).Long(-1).Long(0x100000).Long(1176987)
      .Byte(1).Byte(77).Byte(0).Byte(1).Word(0).Word(25).Word(0).Word(127).Zeros(128);
  file.Code("AMIX").Word(2).Word(1);
  // Old strips hold bytes where the present ones hold fractions. Volume is divided by 127 and pan
  // by 128, so 127 and 64 become 1.0 and 0.5. The third byte is the mute.
  file.Byte(127).Byte(64).Byte(1).Byte(0).Word(0).Fixed("I\x01", 40);
  for (int v = 0; v < 68; ++v) file.Long(500000000);
  file.Byte(0).Byte(32).Byte(0).Byte(0).Word(0).Fixed("VTest Synth", 40);
  for (int v = 0; v < 68; ++v) file.Long(1000000000);
  // The outputs 3 and 4 follow behind the strip records instead of lying inside them.
  file.Word(2).Byte(3).Byte(4);
  // Five entries of four bytes without a channel offset; the version 89 file below has an offset
  // byte after its long.
  file.Code("SYRA").Word(5).Zeros(5 * 4);
  return file.Code("EOF!");
}

TEST_F(OldVersionsTest, Version88FilesReadTheirOlderRecords) {
  Project* project = Read(Version88File());
  ASSERT_NE(project, nullptr) << (Shown().empty() ? "" : Shown().back());
  EXPECT_EQ(project->clockPlayer, MakePlayerId(kMidiPlayerKind, 3));
  EXPECT_EQ(project->mtcPlayer, NoPlayerId);
  EXPECT_EQ(project->syncValueB, 77);
  EXPECT_EQ(project->smpteFrameRate, 24);
  EXPECT_EQ(project->midiInputPlayer, MakePlayerId(kPatchKind, 0));
  EXPECT_EQ(project->midiInputRouting[15], MidiInputPlayerId);
  EXPECT_EQ(project->storedControllerPairs[0].destination, MakePlayerId(kProgramKind, 1));
  EXPECT_EQ(project->storedControllerPairs[19].controller, 10);

  const Sequence* riff = project->sequences;
  ASSERT_NE(riff, nullptr);
  EXPECT_EQ(riff->preferredEditor, 0u);
  ASSERT_NE(riff->events, nullptr);
  EXPECT_EQ(riff->events->player, MixerPlayerId(0, 3, 5));
  // The shift is a signed word, so -5 must not come back as 65531.
  EXPECT_EQ(riff->events->quantizeShift, -5);
  EXPECT_EQ(riff->events->length, 100u);

  const Composition* song = project->compositions;
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->trackPlayers[2], MakePlayerId(kMidiPlayerKind, 7));
  const Part* part = song->parts;
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->player, OwnPlayerId);
  EXPECT_EQ(part->options, 0u);
  EXPECT_EQ(part->sequence, riff);
  EXPECT_EQ(project->keyMapParts[60].sequence, riff);
  // Key 61 shows that a reference of 0 gives no sequence instead of the first one.
  EXPECT_EQ(project->keyMapParts[61].sequence, nullptr);

  ASSERT_NE(project->patches, nullptr);
  EXPECT_EQ(project->patches->volume, 77);

  const MixerStripSettings& mixer = project->mixer;
  EXPECT_FLOAT_EQ(mixer.pads[0][0].mainVolume, 1.0f);
  EXPECT_FLOAT_EQ(mixer.pads[0][0].mainPan, 0.5f);
  EXPECT_FLOAT_EQ(mixer.pads[0][1].mainPan, 0.25f);
  EXPECT_EQ(mixer.muteSolo[0][0][0], 1);
  EXPECT_EQ(mixer.output[0][0], 3);
  EXPECT_EQ(mixer.output[0][1], 4);
  EXPECT_TRUE(WasShown("Couldn't install Velto PlugIn 'EDly'\nin project 'old.Vlt'"));
  // Section 0, strip 1, slot 0: the second strip's plug-in is there although the first strip's
  // could not be installed.
  const AudioPlugIn* synth = MixerSlotPlugin(project, 0, 1, 0);
  ASSERT_NE(synth, nullptr);
  EXPECT_EQ(synth->type, kVstEffectType);
}

TEST_F(OldVersionsTest, Version89MovesTheSynthRackChannelsByTheirOffset) {
  FileBytes file;
  // The offset byte 2 is added to the channel number, for both sides of a channel: 0 becomes 2 and
  // 5 becomes 7, the last strip. 6 would become 8 and gets 255 instead.
  file.Header(89).Code("SYRA").Word(1).Long(0).Byte(2).Code("EOF!");
  Project* project = Read(file);
  ASSERT_NE(project, nullptr);
  const SynthOutputRouting& routing = project->synthRouting[0];
  EXPECT_EQ(routing.strips[0][0], 2);
  EXPECT_EQ(routing.strips[0][1], 2);
  EXPECT_EQ(routing.strips[5][0], 7);
  EXPECT_EQ(routing.strips[6][0], 255) << "channel 6 moved by 2 is beyond the desk";
  EXPECT_EQ(routing.pans[0][1], 127);
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(OldVersionsTest, ASendToAnAuxStripBeyondTheDeskIsDropped) {
  FileBytes file;
  // One strip in each of three sections, with two slots per strip. A slot takes 12 bytes,
  // beginning with its send word.
  file.Header(90).Code("AMIX").Word(1).Word(2);
  for (int section = 0; section < 3; ++section) {
    file.Fixed("Strip", 16).Zeros(24).Byte(0).Byte(0).Byte(0).Byte(0);
    // The low byte of a send word is its target, counted from 0. Target 5 is kept as written;
    // 0xC8, or 200, is beyond the desk, and its slot is emptied rather than moved to the nearest
    // strip.
    file.Long(0x02000005).Zeros(8).Long(0x020000C8).Zeros(8);
  }
  Project* project = Read(file.Code("EOF!"));
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->mixer.slots[1][0][0], 0x02000005u);
  EXPECT_EQ(project->mixer.slots[1][0][1], 0u);
}

// Strip values no desk writes are made sound as they are read: a name
// without its end, pads outside 0 to 1 or not numbers, a fader position
// and an output beyond the desk, a negative mute count, a send to a group
// beyond the desk.
TEST_F(OldVersionsTest, StripValuesOutsideTheDeskAreMadeSoundOnLoad) {
  FileBytes file;
  file.Header(90).Code("AMIX").Word(1).Word(1);
  for (int section = 0; section < 3; ++section) {
    // The text has more letters than the field's 16 bytes, so no zero ends it. Reading keeps 15
    // letters and puts the end in the last place.
    file.Fixed("ABCDEFGHIJKLMNOPQ", 16);
    // left volume, left pan, main volume, main pan, right volume, right pan
    file.Long(0x7FC00000).Long(0xC0000000).Long(0x40400000).Long(0x3E800000).Long(0x7FC00000).Long(0x3F800000);
    // Fader position 200 is lowered to 8. Output 99 becomes -1 instead of a limit. 0xFB is -5 as a
    // signed byte, and that mute count becomes 0.
    file.Byte(200).Byte(99).Byte(0xFB).Byte(0);
    // Target 9 is group 10 counted from 1, so the slot is emptied. Its send volume is not a number
    // and becomes 0, unlike the pad volumes with their 100 / 127.
    file.Long(0x02000009).Long(0x7FC00000).Zeros(4);
  }
  Project* project = Read(file.Code("EOF!"));
  ASSERT_NE(project, nullptr);
  const MixerStripSettings& m = project->mixer;
  // The same bytes were written for the three sections, so one set of checks serves them all.
  for (int section = 0; section < 3; ++section) {
    EXPECT_EQ(std::string(m.names[section][0]), "ABCDEFGHIJKLMNO");
    const MixerStripPad& pad = m.pads[section][0];
    EXPECT_FLOAT_EQ(pad.leftVolume, 100.0f / 127.0f) << section;
    EXPECT_FLOAT_EQ(pad.leftPan, 0.0f);
    EXPECT_FLOAT_EQ(pad.mainVolume, 1.0f);
    EXPECT_FLOAT_EQ(pad.mainPan, 0.25f);
    EXPECT_FLOAT_EQ(pad.rightVolume, 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(pad.rightPan, 1.0f);
    EXPECT_EQ(m.faderPosition[section][0], 8);
    EXPECT_EQ(m.output[section][0], -1);
    EXPECT_EQ(m.muteSolo[section][0][0], 0);
    EXPECT_FLOAT_EQ(m.sendVolume[section][0][0], 0.0f);
  }
  for (int section = 0; section < 3; ++section) EXPECT_EQ(m.slots[section][0][0], 0u) << "no aux group 10";
}

}  // namespace
}  // namespace velto::test
