// Cut, copy and paste of parts through the part clipboard.
#include "ArrangeFixture.h"
#include "arrange/parts/PartClipboardCommands.h"
#include "editing/session/EditSession.h"
#include "model/objects/ModelSeams.h"
#include "shell/MainWindowParts.h"
#include "shell/fields/PositionText.h"

namespace velto::test {
namespace {

// Moves or copies the selected parts of a composition into the part clipboard and pastes them into
// songs and loops, checking times, tracks, players, selection and undo text. The clipboard is
// itself a composition, with parts and track players, so the same Rows helper reads both sides.
// Cut and copy store times relative to the earliest selected part, and a paste into a song adds
// the play position to them. A paste into a loop ignores those times and looks for free tracks
// instead.
class PartClipboardTest : public SongTest {};

// The first selected part starts at 7680, so the second, at 11520, is kept at 3840, and pasting at
// 15360 puts it at 19200. An endless end is not shifted: it stays kEndless in the clipboard and in
// the song.
TEST_F(PartClipboardTest, CutMovesTheSelectedPartsRelativeToTheFirstAndPasteRepeats) {
  Part* a = NotePart(song_, 1, 7680, 9600, 960, 60);
  Part* b = NotePart(song_, 2, 11520, kEndless, 960, 61);
  Part* kept = NotePart(song_, 3, 0, 960, 960, 62);
  Select(a);
  Select(b);
  song_->trackPlayers[2] = 5;
  CutParts();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{3, 0, 960}}));
  EXPECT_EQ(Rows(&PartClipboard()), (std::vector<PartRow>{{1, 0, 1920}, {2, 3840, kEndless}}));
  EXPECT_EQ(a->composition, &PartClipboard()) << "the parts themselves moved";
  EXPECT_EQ(PartClipboard().trackPlayers[2], 5);
  EXPECT_STREQ(project()->undo.text, "Cut part(s)");

  LocateTo(15360);  // bar 5, stopped: no question
  PasteParts();
  // Pasting does not move the play position, so the second paste lands exactly on top of the
  // first.
  PasteParts();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{3, 0, 960}, {1, 15360, 17280}, {1, 15360, 17280},
                                              {2, 19200, kEndless}, {2, 19200, kEndless}}));
  int selected = 0;
  for (const Part* p = song_->parts; p != nullptr; p = p->Next()) selected += p->IsSelected() ? 1 : 0;
  EXPECT_EQ(selected, 2) << "only what the last paste placed";
  EXPECT_FALSE(kept->IsSelected());
  EXPECT_EQ(Rows(&PartClipboard()).size(), 2u) << "pasting keeps the clipboard";
}

TEST_F(PartClipboardTest, CopyLeavesTheCompositionAndPastingGivesTrackWithoutPlayerPartsPlayers) {
  Part* a = NotePart(song_, 4, 960, 1920, 960, 60);
  song_->trackPlayers[4] = 7;
  Select(a);
  CopyParts();
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{4, 960, 1920}}));
  EXPECT_EQ(Rows(&PartClipboard()), (std::vector<PartRow>{{4, 0, 960}}));
  Composition* other = MakeComposition(kSongComposition, "Other");
  SetCurrentComposition(other);
  // Precondition of the case: only because the target track has no player yet is it switched to
  // the parts' own players, with the source track's player 7 written into the part.
  ASSERT_EQ(other->trackPlayers[4], NoPlayerId);
  PasteParts();
  ASSERT_NE(other->parts, nullptr);
  EXPECT_EQ(other->trackPlayers[4], OwnPlayerId) << "Part's Player";
  EXPECT_EQ(other->parts->player, 7);
  EXPECT_EQ(PartPlayer(other->parts), 7);
  EXPECT_EQ(other->parts->scheduled, 0);
}

// With four beats a bar is 3840 ticks. 10560 is 2.75 bars and goes up to 11520; 9600 is exactly
// 2.5 bars and goes down to 7680; 3840 is on a bar already and stays.
TEST_F(PartClipboardTest, APasteIntoTheShownSongSnapsToBarsAsAPartDragWould) {
  song_->beatsPerBar = 4;
  FetchBeatsPerBar();
  StructureFrameHost().editorCode = kArrangeEditorCode;
  TheEditModule().arrangeSnapMode = 'B';
  const struct {
    Ticks position;
    Ticks pasted;
  } cases[] = {{10560, 11520}, {9600, 7680}, {3840, 3840}};  // an exact half bar goes down
  for (const auto& c : cases) {
    Select(NotePart(song_, 0, 0, 960, 960, 60));
    CutParts();
    LocateTo(c.position);
    PasteParts();
    EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, c.pasted, c.pasted + 960}})) << c.position;
    Part* pasted = song_->parts;
    // The part is unlinked before it is freed, and the song is empty again, so the next case sees
    // only its own part.
    RemovePart(pasted);
    FreePart(pasted);
  }
  // The frame host is shared by the whole program, so the editor code set above must not stay
  // behind for other tests.
  StructureFrameHost() = {};
}

TEST_F(PartClipboardTest, PartsOfAPartsPlayerTrackKeepPlayingThroughTheirOwnPlayers) {
  Part* a = NotePart(song_, 3, 0, 960, 960, 60);
  song_->trackPlayers[3] = OwnPlayerId;
  a->player = 7;
  Select(a);
  CutParts();
  PasteParts();
  ASSERT_NE(song_->parts, nullptr);
  EXPECT_EQ(song_->parts->player, 7);
  EXPECT_EQ(PartPlayer(song_->parts), 7) << "as before the cut";

  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  SetCurrentComposition(loop);
  // Stands in for the Loop Composer's current track, from which a paste into a loop starts.
  TheModelSeams().gui.loopComposerTrack = [] { return 0; };
  PasteParts();
  ASSERT_NE(loop->parts, nullptr);
  // In a loop the track takes the part's player itself, 7, and not OwnPlayerId as a song track
  // does.
  EXPECT_EQ(loop->trackPlayers[0], 7);
  EXPECT_EQ(PartPlayer(loop->parts), 7);
}

// The search starts at track 3 and skips the used tracks 3, 4 and 6, so the three parts land on 5,
// 7 and 8. Each becomes endless from 0, whatever its start and end were in the song.
TEST_F(PartClipboardTest, PastingIntoALoopTakesTheFreeTracksFromTheCurrentTrackOn) {
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  NotePart(loop, 3, 0, kEndless, 960, 60);
  NotePart(loop, 4, 0, kEndless, 960, 61);
  NotePart(loop, 6, 0, kEndless, 960, 62);
  for (int track : {0, 1, 2}) Select(NotePart(song_, track, track * 960, track * 960 + 960, 960, 70));
  song_->trackPlayers[1] = 9;
  CopyParts();
  SetCurrentComposition(loop);
  TheModelSeams().gui.loopComposerTrack = [] { return 3; };
  PasteParts();
  EXPECT_EQ(Rows(loop), (std::vector<PartRow>{{3, 0, kEndless}, {4, 0, kEndless}, {5, 0, kEndless},
                                             {6, 0, kEndless}, {7, 0, kEndless}, {8, 0, kEndless}}));
  EXPECT_EQ(loop->trackPlayers[7], 9) << "the second part's source track player";
  for (const Part* p = loop->parts; p != nullptr; p = p->Next()) EXPECT_FALSE(p->IsSelected());
  EXPECT_STREQ(project()->undo.text, "Paste part(s)");
}

TEST_F(PartClipboardTest, PastingIntoAFullLoopPastesNothingAndNoCompositionIsAMessage) {
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  // Track 127 is the last one and is taken, so the search from there finds no free track and does
  // not wrap round to track 0.
  NotePart(loop, 127, 0, kEndless, 960, 60);
  Select(NotePart(song_, 0, 0, 960, 960, 70));
  CopyParts();
  SetCurrentComposition(loop);
  TheModelSeams().gui.loopComposerTrack = [] { return 127; };
  PasteParts();
  EXPECT_EQ(Rows(loop).size(), 1u);
  SetCurrentComposition(nullptr);
  PasteParts();
  EXPECT_TRUE(Showed("No current Composition"));
}

}  // namespace
}  // namespace velto::test
