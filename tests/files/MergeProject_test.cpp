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

// "Merge Project" from the control panel: a chosen project file joins the
// current project whole, its notes following their patch; a file that does
// not open says so and changes nothing.
TEST_F(MergeProjectTest, AChosenFileJoinsTheCurrentProjectWhole) {
  Project* destination = project();
  Composition* mine = MakeComposition(kSongComposition, "Mine");
  ASSERT_NE(mine, nullptr);
  Patch* occupied = NewPatch(destination, true);
  ASSERT_NE(occupied, nullptr);

  Project* other = NewProjectObject();
  SetCurrentProjectPointer(other);
  Patch* patch = NewPatch(other, true);
  patch->wave = NewWave(other, "Kick", 64);
  Sequence* beat = MakeSequence("Beat", 3840);
  AddNote(beat, 0, 36)->player = MakePlayerId(kPatchKind, patch->word);
  AddPart(MakeComposition(kSongComposition, "Theirs"), beat, 0, 0, 3840);
  ASSERT_EQ(SaveProject(PathOf("Theirs.Vlt").c_str()), Outcome::Done);
  DeleteProject(other);
  SetCurrentProjectPointer(destination);

  AnswerFileDialogs({PathOf("Theirs.Vlt")});
  EXPECT_EQ(MergeProjectFile(nullptr), Outcome::Done);
  EXPECT_EQ(CurrentProject(), destination);
  EXPECT_EQ(ProjectList(), destination);
  EXPECT_EQ(destination->Next(), nullptr);
  ASSERT_NE(destination->compositions, nullptr);
  ASSERT_NE(destination->compositions->Next(), nullptr);
  EXPECT_STREQ(destination->compositions->name, "Mine");
  EXPECT_STREQ(destination->compositions->Next()->name, "Theirs");
  ASSERT_NE(destination->sequences, nullptr);
  EXPECT_STREQ(destination->sequences->name, "Beat");
  // Slot 0 was taken: the patch moved to the next one, its note followed.
  ASSERT_NE(destination->slots.patches[1], nullptr);
  ASSERT_NE(destination->slots.patches[1]->wave, nullptr);
  EXPECT_STREQ(destination->slots.patches[1]->wave->name, "Kick");
  EXPECT_EQ(destination->sequences->events->player, MakePlayerId(kPatchKind, 1));

  AnswerFileDialogs({PathOf("Missing.Vlt")});
  EXPECT_EQ(MergeProjectFile(nullptr), Outcome::Failed);
  EXPECT_TRUE(WasShown("Couldn't open project 'Missing.Vlt'"));
  EXPECT_EQ(CurrentProject(), destination);
  EXPECT_EQ(destination->compositions->Next()->Next(), nullptr);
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
    AnswerFileDialogs({PathOf("probe.Vlt")});
    Shown().clear();
    ShowFileFormat();
    EXPECT_TRUE(WasShown(c.message)) << (Shown().empty() ? "nothing" : Shown().back());
  }
}

}  // namespace
}  // namespace velto::test
