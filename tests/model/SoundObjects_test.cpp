// Patches, programs and waves.
#include <cstring>

#include "ModelFixture.h"
#include "kernel/text/Text.h"

namespace velto::test {
namespace {

// Supplies the program tests with a playable program and a quick answer to whether a key sounds.
// The layer lookup works on player ids alone, so the patch slots named by the zones may stay
// empty.
class SoundObjectsTest : public ModelTest {
 protected:
  // A 128-zone program whose zone k plays patch slot k.
  Program* MakeKeyProgram() {
    Program* program = NewProgram(project(), "Drums");
    // A new program has 128 zones, one key wide, so the zone index equals the key that plays it.
    for (int k = 0; k < 128; ++k) program->zones[k].destination = MakePlayerId(kPatchKind, static_cast<std::uint32_t>(k));
    return program;
  }
  static bool Plays(const Program* program, int key) {
    // The lookup can report up to 128 layers, so both buffers need that much room.
    PlayerId destinations[128];
    int keys[128];
    return ProgramLayersForKey(program, key, destinations, keys) > 0;
  }
};

TEST_F(SoundObjectsTest, NewPatchHasItsDefaultsAndSlot) {
  Patch* patch = NewPatch(project(), true);
  ASSERT_NE(patch, nullptr);
  // The word holds the slot number, counted from 0, and a player id made from the kind and that
  // number leads back to the patch.
  EXPECT_EQ(patch->word, 0u);
  EXPECT_EQ(PatchOf(MakePlayerId(kPatchKind, 0)), patch);
  EXPECT_EQ(patch->start, -1);
  EXPECT_EQ(patch->loopEnd, -1);
  // Ratios have twenty fraction bits, so 0x100000 is a ratio of 1, which leaves the pitch
  // unchanged.
  EXPECT_EQ(patch->pitchRatio, 0x100000u);
  // 1176987 / 1048576 is about 1.12246, the ratio of 200 cents or two semitones.
  EXPECT_EQ(patch->bendRange, 1176987u);
  EXPECT_FLOAT_EQ(patch->bendFactor, 1.0f);
  EXPECT_EQ(patch->volume, 90);
  EXPECT_EQ(patch->interpolation, 1);
  EXPECT_EQ(patch->release, 25);
  EXPECT_EQ(patch->filter, 127);
  EXPECT_STREQ(PatchDisplayName(patch), "Empty Patch");
  EXPECT_EQ(NewPatch(project(), true)->word, 1u);
}

TEST_F(SoundObjectsTest, NamesakePatchesAreNumberedAndRenumbered) {
  Wave* wave = NewWave(project(), "Snare", 64);
  // With false the patch stays out of the project's list. Patches are sorted and numbered by the
  // name of their wave, so the wave is set first and LinkPatch then finds the right place.
  Patch* a = NewPatch(project(), false);
  a->wave = wave;
  LinkPatch(project(), a);
  Patch* b = CopyPatch(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(PatchDisplayName(a), "Snare(1)");
  EXPECT_STREQ(PatchDisplayName(b), "Snare(2)");
  // The stored number is one less than the shown one, so 999 would need four digits and stars
  // appear instead.
  b->duplicate = 999;
  EXPECT_STREQ(PatchDisplayName(b), "Snare(***)");
  // The true number goes back in before the deletion renumbers the remaining namesake.
  b->duplicate = 1;
  DeletePatch(b, 0);
  EXPECT_STREQ(PatchDisplayName(a), "Snare");
}

TEST_F(SoundObjectsTest, The1025thPatchIsRefused) {
  for (int k = 0; k < kPatchSlotCount; ++k) ASSERT_NE(NewPatch(project(), true), nullptr);
  EXPECT_EQ(NewPatch(project(), true), nullptr);
  EXPECT_TRUE(ShowedMessage("No more patches"));
  // With the table full, this frees a single slot, so the next patch has to take number 500 again.
  DeletePatch(project()->slots.patches[500], 0);
  Patch* reused = NewPatch(project(), true);
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->word, 500u);
}

TEST_F(SoundObjectsTest, DeletingTheLastPatchOfAWaveAsksAboutTheWave) {
  Wave* wave = NewWave(project(), "Bass", 64);
  Patch* first = NewPatch(project(), false);
  first->wave = wave;
  LinkPatch(project(), first);
  Patch* second = CopyPatch(first, nullptr);
  // Making the first patch the edited one shows that its deletion hands the editor on to a
  // remaining patch instead of leaving a stale pointer.
  SetEditedPatch(first);
  Messages().clear();
  DeletePatch(first, kAskAboutWave);
  EXPECT_TRUE(Messages().empty());  // another patch still plays it
  EXPECT_EQ(EditedPatch(), second);
  // The answer has to be in place before the call, because the question is put and answered inside
  // DeletePatch.
  QuestionAnswer() = 1;  // No
  DeletePatch(second, kAskAboutWave);
  EXPECT_TRUE(ShowedMessage("Delete also wave Bass"));
  // After No the patch is gone but its wave stays in the project.
  EXPECT_EQ(project()->waves, wave);
  Patch* third = NewPatch(project(), true);
  third->wave = wave;
  DeletePatch(third, 'Y');  // any other non-zero answer deletes it unasked
  EXPECT_EQ(project()->waves, nullptr);
}

TEST_F(SoundObjectsTest, DeletingAWaveDeletesItsPatches) {
  Wave* wave = NewWave(project(), "Loop", 256);
  Wave* kept = NewWave(project(), "Kept", 16);
  for (int k = 0; k < 3; ++k) NewPatch(project(), true)->wave = wave;
  // This patch stands in the same list but plays another wave, so it has to survive the deletion.
  NewPatch(project(), true)->wave = kept;
  // The seam outlives this body (the fixture's final check calls it), so
  // the count must too.
  static int resets;
  // A static keeps its value when the test is repeated in one process, so the count starts from
  // zero here.
  resets = 0;
  TheModelSeams().realTime.resetAudioEngine = [] { ++resets; };
  DeleteWave(wave);
  // Three patches go with the wave, yet the audio engine is reset once for the whole deletion.
  EXPECT_EQ(resets, 1);
  int left = 0;
  for (Patch* p = project()->patches; p != nullptr; p = p->Next()) ++left;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(project()->patches->wave, kept);
}

TEST_F(SoundObjectsTest, RenamingAWaveResortsItAndItsPatches) {
  Wave* wave = NewWave(project(), "Zeta", 16);
  // The variable is called alpha but the wave is named "Beta". It sorts before "Zeta" and so heads
  // the list.
  Wave* alpha = NewWave(project(), "Beta", 16);
  Patch* a = NewPatch(project(), false);
  a->wave = alpha;
  LinkPatch(project(), a);
  Patch* z = NewPatch(project(), false);
  z->wave = wave;
  LinkPatch(project(), z);
  EXPECT_EQ(project()->waves, alpha);
  // Two different waves now share a name, which makes their patches namesakes too, so both get
  // numbers.
  RenameWave(wave, "Beta");
  EXPECT_STREQ(PatchDisplayName(project()->patches), "Beta(1)");
  EXPECT_STREQ(PatchDisplayName(project()->patches->Next()), "Beta(2)");
  // The new name moves the wave and its patch to the front, and the patch left with "Beta" loses
  // its number.
  RenameWave(wave, "Alpha");
  EXPECT_EQ(project()->waves, wave);
  EXPECT_EQ(project()->patches, z);
  EXPECT_STREQ(PatchDisplayName(z), "Alpha");
  EXPECT_STREQ(PatchDisplayName(a), "Beta");
}

TEST_F(SoundObjectsTest, WavesAreMadeShrunkAndLocated) {
  // Without a project the wave has no owner and stands in no list, so the test frees it itself at
  // the end.
  Wave* loose = NewWave(nullptr, "Loose", 400);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->owner, nullptr);
  EXPECT_STREQ(loose->name, "Loose");
  // The block may come out larger than requested, so the real size is read back below rather than
  // assumed.
  EXPECT_GE(loose->dataSize, 400);
  EXPECT_EQ(loose->sampleRate, 44100);
  EXPECT_EQ(loose->locators[127].frame, -1);
  const std::int32_t size = loose->dataSize;
  // Shrinking to the present size must change nothing.
  ShrinkWave(loose, size);
  EXPECT_EQ(loose->dataSize, size);
  ShrinkWave(loose, 100);
  EXPECT_EQ(loose->dataSize, 100);
  // Samples are 16 bits wide, so 100 bytes make 50 frames.
  EXPECT_EQ(WaveFrameCount(loose), 50);
  loose->locators[5].frame = 20;
  EXPECT_EQ(LocatorPosition(loose, 5, kLocatorStart), 20);
  // Locator 6 is still at -1, so the answer depends on the fallback: frame 0 for the start, the
  // frame count for the end.
  EXPECT_EQ(LocatorPosition(loose, 6, kLocatorStart), 0);
  EXPECT_EQ(LocatorPosition(loose, 6, MakeCode("END")), 50);
  // Index 128 lies just past locator 127 and gets the same fallback as an unset locator.
  EXPECT_EQ(LocatorPosition(loose, 128, MakeCode("END")), 50);
  Wave* copy = NewWave(project(), nullptr, 8);
  CopyWaveLocators(copy, loose);
  EXPECT_EQ(copy->locators[5].frame, 20);
  ClearWaveLocators(copy);
  EXPECT_EQ(copy->locators[5].frame, -1);
  FreeModelObject(copy);
  FreeModelObject(loose);
}

// A wave for a file's samples lies page for page like the file's data:
// exactly from an even start (a pad behind the header takes up what the
// header's alignment cannot), a byte short of an odd one, so that every
// 16-bit sample stays aligned. Its block holds the pad and the samples and
// nothing more, also when shrunk.
TEST_F(SoundObjectsTest, AWaveForFileDataLiesLikeTheFilesData) {
  struct Case {
    std::int64_t dataStart;
    std::uintptr_t offsetInPage;  // of the samples, against the data's
  };
  // Start 44 puts the samples at 44 within a page, a difference of 0. Start 45 is odd, so they lie
  // at 44 instead, and 44 - 45 modulo 4096 is 4095. The last start does not fit in 32 bits and
  // shows that the offset is not cut short on the way.
  const Case cases[] = {{44, 0}, {0, 0}, {4096 + 6, 0}, {72, 0}, {46, 0}, {45, 4095}, {std::int64_t{1} << 33, 0}};
  for (const Case& c : cases) {
    Wave* wave = NewWaveForFileData(project(), "Placed", 1000, c.dataStart);
    ASSERT_NE(wave, nullptr) << c.dataStart;
    const auto at = reinterpret_cast<std::uintptr_t>(wave->Samples());
    // The subtraction may wrap below zero. The remainder is still right, because 4096 divides the
    // range of the unsigned type.
    EXPECT_EQ((at - static_cast<std::uintptr_t>(c.dataStart)) % 4096, c.offsetInPage) << c.dataStart;
    EXPECT_EQ(at % alignof(std::int16_t), 0u) << c.dataStart;
    EXPECT_EQ(wave->dataSize, 1000) << c.dataStart;
    EXPECT_EQ(ObjectSize(wave), static_cast<std::uint64_t>(wave->BytesBeforeSamples() + 1000)) << c.dataStart;
    ShrinkWave(wave, 200);
    EXPECT_EQ(ObjectSize(wave), static_cast<std::uint64_t>(wave->BytesBeforeSamples() + 200)) << c.dataStart;
    // Shrinking gives up room at the end of the block, so the samples keep their address and their
    // place within the page.
    EXPECT_EQ(wave->Samples(), reinterpret_cast<std::uint8_t*>(at)) << c.dataStart;
    EXPECT_TRUE(TheObjectMemory().CheckHeap()) << c.dataStart;
    DeleteWave(wave);
  }
}

TEST_F(SoundObjectsTest, AWaveWithoutRoomIsRefused) {
  // The size is 15 below the largest signed 32-bit value, so adding the wave's header would pass
  // that limit. The request has to be refused, not wrapped to a small one.
  EXPECT_EQ(NewWave(project(), "Huge", 0x7FFFFFF0), nullptr);
  EXPECT_TRUE(ShowedMessage("Not enough memory for 'Huge'"));
  EXPECT_EQ(NewWave(project(), nullptr, 0x7FFFFFF0), nullptr);
  EXPECT_TRUE(ShowedMessage("Out of memory"));
}

TEST_F(SoundObjectsTest, WavePositionTexts) {
  Wave* wave = NewWave(project(), "Pos", 16);
  char text[256];
  struct Case {
    std::int64_t frames;
    int mode;
    const char* expected;
  };
  // 66150 frames at 44100 per second are 1.5 seconds, written 0:01:500 in mode 1 and as a plain
  // frame count in mode 0. Ten hours are 1587600000 frames, which still fit in 32 bits, but a
  // thousand times that does not. Mode 7 is not a known one and gives an empty text.
  const Case cases[] = {
      {66150, 1, "0:01:500"},          {66150, 0, "66150"},
      {44100 * 61, 1, "1:01:000"},     {44099, 1, "0:01:000"},  // 999.98 ms rounds up to the next second
      {44100LL * 60 * 600, 1, "600:00:000"},  // no overflow in frames x 1000
      {44100, 2, "1.3.0"},             {44100, 7, ""},
  };
  for (const Case& c : cases) {
    WavePositionText(wave, c.frames, text, c.mode);
    EXPECT_STREQ(text, c.expected) << c.frames << " mode " << c.mode;
  }
  EXPECT_EQ(FramesToTicks(wave, 44100, 1.0), 1920);
  // Doubling the factor halves the ticks for the same frames: 1920 becomes 960.
  EXPECT_EQ(FramesToTicks(wave, 44100, 2.0), 960);
  wave->sampleRate = 0;  // from a damaged file: no division by zero
  EXPECT_EQ(FramesToTicks(wave, 44100, 1.0), 0);
  WavePositionText(wave, 44100, text, 1);
  EXPECT_STREQ(text, "");
}

TEST_F(SoundObjectsTest, ProgramsLayOutTheirZones) {
  Program* program = NewProgram(project(), "  Keys ");
  ASSERT_NE(program, nullptr);
  EXPECT_STREQ(program->name, "Keys");
  EXPECT_EQ(program->zoneCount, 128);
  EXPECT_EQ(program->morphX, 20);
  EXPECT_EQ(program->zones[0].baseKey, 64);
  struct Case {
    int n, b, s, layers;
    int width, firstStep, secondStep, mode;
  };
  // The zone width is 128 divided by the first count, so 4 gives 32. A split count of 3 leaves two
  // steps of 64, and one of 4 leaves three steps of 42.67, kept as 43. Counts of 0 are treated
  // like 1, so nothing is divided by zero.
  const Case cases[] = {
      {128, 1, 1, 1, 1, 128, 128, 0}, {1, 3, 1, 1, 128, 64, 128, 1}, {1, 1, 3, 1, 128, 128, 64, 0},
      {4, 3, 4, 2, 32, 64, 43, 2},    {0, 0, 0, 1, 128, 128, 128, 0},
  };
  for (const Case& c : cases) {
    LayoutProgramZones(program, c.n, c.b, c.s, c.layers);
    EXPECT_EQ(program->zoneWidth, c.width) << c.n;
    EXPECT_EQ(program->firstSplitStep, c.firstStep) << c.b;
    EXPECT_EQ(program->secondSplitStep, c.secondStep) << c.s;
    EXPECT_EQ(program->splitMode, c.mode) << c.b << "," << c.s;
  }
}

TEST_F(SoundObjectsTest, LayersForAKey) {
  Program* program = MakeKeyProgram();
  PlayerId destinations[128];
  int keys[128];
  ASSERT_EQ(ProgramLayersForKey(program, 40, destinations, keys), 1);
  EXPECT_EQ(destinations[0], MakePlayerId(kPatchKind, 40));
  // The zone is one key wide and has base key 64. Key 40 is its first key, so the offset is 0 and
  // 64 is played.
  EXPECT_EQ(keys[0], 64);

  LayoutProgramZones(program, 1, 1, 1, 1);
  program->zones[0].destination = MakePlayerId(kPatchKind, 2);
  ASSERT_EQ(ProgramLayersForKey(program, 70, destinations, keys), 1);
  // One zone across the whole keyboard passes the key through unchanged.
  EXPECT_EQ(keys[0], 70);

  LayoutProgramZones(program, 2, 1, 1, 3);
  // Two zones are 64 keys wide with three records apiece. Key 127 falls into zone 1 at offset 63,
  // and its second layer is record 1 * 3 + 1 = 4.
  program->zones[4].baseKey = 100;
  ASSERT_EQ(ProgramLayersForKey(program, 127, destinations, keys), 3);
  EXPECT_EQ(keys[1], 127);  // 100 + 63 is held at 127

  LayoutProgramZones(program, 1, 3, 1, 1);
  EXPECT_EQ(ProgramLayersForKey(program, 10, destinations, keys), 0);  // split programs play no layers here

  // A damaged layout: zero width and more layers than records read nothing outside.
  program->splitMode = 0;
  program->zoneWidth = 0;
  EXPECT_EQ(ProgramLayersForKey(program, 10, destinations, keys), 0);
  program->zoneWidth = 1;
  program->layers = 200;
  program->zoneCount = 1;
  // Key 0 asks for 200 layers, but there are 128 records and the buffers have the same length, so
  // the answer stops there.
  EXPECT_EQ(ProgramLayersForKey(program, 0, destinations, keys), 128);
  // At width 1 this key belongs to zone 1, past the single zone the program claims to have.
  EXPECT_EQ(ProgramLayersForKey(program, 1, destinations, keys), 0);
}

TEST_F(SoundObjectsTest, SoloAndMuteOfZones) {
  Program* program = MakeKeyProgram();
  // Zone 9 is muted before the solo, to show that ending the solo does not lift a mute of its own.
  SetZoneMute(program, &program->zones[9], true);
  SetZoneSolo(program, &program->zones[5], true);
  EXPECT_TRUE(Plays(program, 5));
  EXPECT_FALSE(Plays(program, 6));
  SetZoneSolo(program, &program->zones[5], true);  // a second solo does nothing
  // One release is enough. Had the repeated solo counted twice, zone 6 would still be silent
  // below.
  SetZoneSolo(program, &program->zones[5], false);
  EXPECT_TRUE(Plays(program, 5));
  EXPECT_TRUE(Plays(program, 6));
  EXPECT_FALSE(Plays(program, 9));
  SetZoneMute(program, &program->zones[9], false);
  // The extra release must not take the count below 0, or a later mute would have no effect.
  SetZoneMute(program, &program->zones[9], false);
  EXPECT_EQ(program->zones[9].muteCount, 0);
  EXPECT_TRUE(Plays(program, 9));
}

TEST_F(SoundObjectsTest, ProgramsSortCopyRenameAndDelete) {
  Program* b = NewProgram(project(), "Bravo");
  Program* a = NewProgram(project(), "Alpha");
  EXPECT_EQ(project()->programs, a);
  a->zones[3].destination = MakePlayerId(kPatchKind, 7);
  // Without a new name the copy keeps "Alpha", so it heads the list once the source has become
  // "Charlie".
  Program* copy = CopyProgram(a, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->zones[3].destination, MakePlayerId(kPatchKind, 7));
  EXPECT_EQ(copy->word, 2u);
  RenameProgram(a, "Charlie");
  EXPECT_EQ(project()->programs, copy);
  SetEditedProgram(copy);
  DeleteProgram(copy);
  // The editor moves on to "Bravo", which follows the deleted copy in the sorted list.
  EXPECT_EQ(EditedProgram(), b);
  EXPECT_EQ(project()->slots.programs[2], nullptr);
  // Two programs are left, so 126 more fill the 128 slots, including the slot 2 just given back.
  for (int k = 0; k < 126; ++k) ASSERT_NE(NewProgram(project(), "More"), nullptr);
  EXPECT_EQ(NewProgram(project(), "Over"), nullptr);
  EXPECT_TRUE(ShowedMessage("No more programs"));
}

TEST_F(SoundObjectsTest, ZoneNamesUseThePlayerAndTheNote) {
  Program* program = MakeKeyProgram();
  Wave* wave = NewWave(project(), "LongWaveName12", 16);
  // Slots fill from 0, so 41 patches are needed before slot 40, the one played by zone 40, is
  // occupied.
  for (int k = 0; k <= 40; ++k) NewPatch(project(), true);
  project()->slots.patches[40]->wave = wave;
  NameProgramZone(program, &program->zones[40]);
  // The wave name shortened to ten characters (vowels go from the end first).
  EXPECT_STREQ(program->zones[40].label, "LongWvNm12-E3");
  program->zones[2].destination = NoPlayerId;
  // The old label shows that a zone without a player has its text cleared and not just left alone.
  std::strcpy(program->zones[2].label, "old");
  NameProgramZone(program, &program->zones[2]);
  EXPECT_STREQ(program->zones[2].label, "");
}

}  // namespace
}  // namespace velto::test
