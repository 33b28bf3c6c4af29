// Merging the selected objects of one project into another, and the file
// format probe.
#include "files/FileBytes.h"
#include "files/FilesFixture.h"

namespace velto::test {
namespace {

class MergeProjectTest : public FilesTest {};

TEST_F(MergeProjectTest, SelectedObjectsMoveWithTheirSoundsAndIdsFollow) {
  Project* destination = project();
  Patch* occupied = NewPatch(destination, false);
  LinkPatch(destination, occupied);

  Project* source = NewProjectObject();
  SetCurrentProjectPointer(source);
  Wave* wave = NewWave(source, "Snare", 32);
  Patch* patch = NewPatch(source, false);
  patch->wave = wave;
  LinkPatch(source, patch);
  patch->flags |= kSelected;
  Sequence* line = MakeSequence("Line", kEndless);
  Event* note = AddNote(line, 0, 38);
  note->player = MakePlayerId(kPatchKind, patch->word);
  Sequence* left = MakeSequence("Left", kEndless);
  Composition* song = MakeComposition(kSongComposition, "Song");
  song->flags |= kSelected;
  AddPart(song, line, 0, 0, 960);
  (void)left;

  SetCurrentProjectPointer(destination);
  MergeProject(source, destination);

  EXPECT_EQ(ProjectList(), destination);
  EXPECT_EQ(destination->Next(), nullptr);
  ASSERT_NE(destination->compositions, nullptr);
  EXPECT_STREQ(destination->compositions->name, "Song");
  // The unselected sequence a moved part plays came along; the other did not.
  ASSERT_NE(destination->sequences, nullptr);
  EXPECT_STREQ(destination->sequences->name, "Line");
  EXPECT_EQ(destination->sequences->Next(), nullptr);
  EXPECT_EQ(destination->sequences->parts, destination->compositions->parts);
  // The patch took the first free slot and the note follows it; its wave came too.
  ASSERT_NE(destination->slots.patches[1], nullptr);
  EXPECT_EQ(destination->sequences->events->player, MakePlayerId(kPatchKind, 1));
  ASSERT_NE(destination->slots.patches[1]->wave, nullptr);
  EXPECT_EQ(destination->slots.patches[1]->wave->owner, destination);
}

TEST_F(MergeProjectTest, ShowFileFormatTellsTheVersion) {
  struct Case {
    FileBytes bytes;
    const char* message;
  };
  const Case cases[] = {{FileBytes().Header(90), "File Format = 005A"},
                        {FileBytes().Code("VLT!").Byte(0x47).Zeros(5), "File Format = 0047"},
                        {FileBytes().Code("RIFF").Zeros(6), "Not a Velto File"}};
  for (const Case& c : cases) {
    WriteBytesTo(HostPathOf("probe.Vlt"), c.bytes.bytes());
    DialogAnswer() = PathOf("probe.Vlt");
    Shown().clear();
    ShowFileFormat();
    EXPECT_TRUE(WasShown(c.message)) << (Shown().empty() ? "nothing" : Shown().back());
  }
}

}  // namespace
}  // namespace velto::test
