// The Keyboard Mapping window: opened by its user function, its rows and
// their geometry, moving through the keys, the Options' edits, and its
// picture in both skins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorPictures.h"
#include "editors/keymapper/KeyboardMapper.h"
#include "gui/events/InputEvent.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/Question.h"
#include "model/base/NoteName.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/player/KeyMapPlayer.h"

namespace velto::test {
namespace {

// A bench for the Keyboard Mapping window, on top of the editor window bench. The tests open the
// window by its user function or set its fields directly, send keys straight to its callback, and
// read the result from the window's fields and from the project's key map parts, one part for each
// of 128 keys. The window is a single shared object, so each test ends by destroying it before the
// base bench is taken down.
class KeyboardMapperTest : public EditorWindowTest {
 protected:
  // Virtual so that a derived fixture can name another skin; SetUp asks for it once the base bench
  // stands.
  virtual std::string Skin() const { return "Default"; }
  void SetUp() override {
    EditorWindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be tested
    // here before going on.
    if (HasFatalFailure()) return;
    InstallKeyboardMapperActions();
    UseSkin(Skin());
  }
  void TearDown() override {
    DestroyKeyboardMapper();
    EditorWindowTest::TearDown();
  }
  static KeyboardMapperWindow& Window() { return TheKeyboardMapper(); }
  void Open() {
    EXPECT_EQ(DoUserFunc(kKeyboardMapperCode), Outcome::Done);
    ASSERT_TRUE(Window().IsShown());
    UpdateScreen();
  }
  Part* Key(int key) { return &project_->keyMapParts[key]; }
  Sequence* Riff(const char* name) {
    Sequence* sequence = NewSequence(project_, name);
    Event* note = NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, 60, 100), 240);
    InsertEvent(sequence, note, nullptr);
    return sequence;
  }
  // Calls the callback directly with the global CurrentEvent, past the event queue, so keys also
  // work on a window that was never opened. Shift is written after MakeEvent has filled in the
  // event.
  static std::int32_t Press(std::int32_t key, bool shift = false) {
    MakeEvent(CurrentEvent, kKeyDown, key);
    CurrentEvent.shift = shift ? 1 : 0;
    return KeyboardMapperCallback(Window());
  }
};

TEST_F(KeyboardMapperTest, OpensFromTheToolsFunctionAndOnlyComesForwardWhenOpenAlready) {
  Open();
  EXPECT_STREQ(Window().frameTitle.data(), "Keyboard Mapping");
  EXPECT_EQ(FocusIactor, &Window());
  const Rect before = Window().Bounds();
  EXPECT_EQ(DoUserFunc(kKeyboardMapperCode), Outcome::Done);
  EXPECT_TRUE(Window().IsShown());
  EXPECT_EQ(Window().Bounds().top, before.top);
  Press(kKeyEscape);
  EXPECT_FALSE(Window().IsOpen());
}

TEST_F(KeyboardMapperTest, SequencesMadeForAKeyAreNamedAfterIt) {
  for (const int key : {0, 60, 127}) {
    char note[16];
    NoteName(key, note);
    char name[kFormatCapacity];
    KeyMapSequenceName(key, name);
    EXPECT_EQ(std::string(name), "Key map " + std::string(note));
  }
  // The loop above builds its expected names with NoteName itself; this literal also pins the
  // spelling of the note.
  char name[kFormatCapacity];
  KeyMapSequenceName(60, name);
  EXPECT_STREQ(name, "Key map C3");
}

TEST_F(KeyboardMapperTest, RowsAndTheirYsAnswerEachOther) {
  Open();
  const KeyboardMapperWindow& w = Window();
  // The shown keys are the half-open range from firstLane to endLane, with the highest on top: for
  // 12 to 36, key 35 is row 0 and key 24 is row 11.
  ASSERT_EQ(w.endLane - w.firstLane, w.rowCount);
  ASSERT_LE(w.rowCount, 24) << "a small screen shows fewer rows";
  const std::int32_t top = w.endLane - 1;
  const struct {
    std::int32_t key;
    std::int32_t row;  // counted from the top
  } cases[] = {{top, 0}, {top - 1, 1}, {top - 11, 11}, {w.firstLane, w.rowCount - 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(RowY(w, c.key), w.titleHeight + c.row * w.rowHeight) << c.key;
    EXPECT_EQ(RowAtY(w, RowY(w, c.key)), c.key);
    // A row owns rowHeight pixels, so its last one still answers with the same key.
    EXPECT_EQ(RowAtY(w, RowY(w, c.key) + w.rowHeight - 1), c.key);
  }
  EXPECT_EQ(RowAtY(w, 0), top) << "above the rows: the top row";
  EXPECT_EQ(RowAtY(w, 100000), w.firstLane) << "below: the bottom row";
}

// The table of 24 rows a large screen shows (the window itself need not be up).
TEST_F(KeyboardMapperTest, MovingAndPagingKeepTheCurrentKeyShown) {
  // The table is set by hand, so the numbers below don't depend on the screen's height.
  KeyboardMapperWindow& w = Window();
  w.rowCount = 24;
  w.firstLane = 0;
  w.endLane = 24;
  SelectKeyRow(w, 0);
  Press(kKeyArrowDown);
  EXPECT_EQ(w.currentKey, 0) << "nothing below key 0";
  SelectKeyRow(w, 5);
  // A page is the 24 rows shown: 5 - 24 would be -19, held at key 0.
  Press(kKeyPageDown);
  EXPECT_EQ(w.currentKey, 0);
  EXPECT_EQ(w.firstLane, 0);
  EXPECT_EQ(w.endLane, 24);
  // Key 24 is just past the last shown key, 23, so the table is centred on it: 24 - 12 to 24 + 12.
  Press(kKeyPageUp);
  EXPECT_EQ(w.currentKey, 24);
  EXPECT_EQ(w.endLane, 36) << "a key leaving the top lands in the middle";
  EXPECT_EQ(w.firstLane, 12);
  // 24, 48, 72, 96, 120, then held at 127; the remaining presses change nothing, and endLane stops
  // at 128.
  for (int i = 0; i < 10; ++i) Press(kKeyPageUp);
  EXPECT_EQ(w.currentKey, 127);
  EXPECT_EQ(w.endLane, 128);
  Press(kKeyArrowUp);
  EXPECT_EQ(w.currentKey, 127) << "nothing above key 127";
  // 127, 103, 79, 55: each page leaves the rows shown, so the table ends centred on 55, from 43 to
  // 67.
  for (int i = 0; i < 3; ++i) Press(kKeyPageDown);
  EXPECT_EQ(w.currentKey, 55);
  EXPECT_EQ(w.firstLane, 43);
  EXPECT_EQ(w.endLane, 67);
}

// Key n of the range gets first + n * step, held to -127..127: 120, 125, 130 gives 127 for the
// last, and -120, -130, -140 gives -127 twice. The lower limit is -127, not -128.
TEST_F(KeyboardMapperTest, AssignRangeGivesRisingTransposesHeldToASignedByte) {
  Sequence* riff = Riff("Riff");
  const struct {
    std::int32_t lowest, highest, first, step;
    std::vector<int> transposes;
  } cases[] = {
      {36, 47, -12, 1, {-12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1}},
      {60, 62, 120, 5, {120, 125, 127}},
      {70, 72, -120, -10, {-120, -127, -127}},
  };
  for (const auto& c : cases) {
    AssignKeyRange(c.lowest, c.highest, 'G', riff, c.first, c.step);
    std::vector<int> transposes;
    for (int key = c.lowest; key <= c.highest; ++key) {
      EXPECT_EQ(Key(key)->sequence, riff);
      EXPECT_EQ(Key(key)->mode, 'G');
      transposes.push_back(PartTranspose(Key(key)));
    }
    EXPECT_EQ(transposes, c.transposes) << c.lowest;
  }
  // All three ranges still point at the same riff here, so the reset has to unlink 18 keys from
  // its list of parts.
  InitializeKeyMap();
  for (int key = 0; key < 128; ++key) EXPECT_EQ(Key(key)->sequence, nullptr);
  EXPECT_EQ(riff->parts, nullptr) << "no sequence keeps a link to a reset key";
}

// Choosing a sequence for an empty key starts with its row: the part that an
// editor of the Structure Frame shows stays current meanwhile, so the frame
// keeps its window; the key's part is current once it has a sequence.
TEST_F(KeyboardMapperTest, AKeyWithoutASequenceLeavesTheCurrentPartAsItIs) {
  Open();
  KeyboardMapperWindow& w = Window();
  Part* shown = NewPart();
  ASSERT_NE(shown, nullptr);
  shown->sequence = Riff("Verse");
  shown->end = 3840;
  InsertPart(NewComposition(project_, kSongComposition, "Song"), shown, nullptr);
  SetCurrentPart(shown, false);
  SelectKeyRow(w, 50);
  EXPECT_EQ(CurrentPart(), shown);
  // The same row is selected again after the assignment; only the key's sequence differs from the
  // first selection.
  AssignKeySequence(50, Riff("Hook"));
  SelectKeyRow(w, 50);
  EXPECT_EQ(CurrentPart(), Key(50));
}

TEST_F(KeyboardMapperTest, ShiftDeleteAsksWhetherTheSequenceLeavesTheProject) {
  Open();
  KeyboardMapperWindow& w = Window();
  Sequence* kept = Riff("Kept");
  AssignKeySequence(40, kept);
  SelectKeyRow(w, 40);
  EXPECT_EQ(CurrentPart(), Key(40));
  // The answer is scripted before the key is pressed, because the question comes up inside Press.
  ScriptAnswers({1});  // No
  Press(kKeyDelete, true);
  EXPECT_EQ(LastShownBox().text, "Delete out of project ?");
  EXPECT_EQ(Key(40)->sequence, nullptr);
  EXPECT_EQ(kept->owner, project_) << "N only releases the key";
  EXPECT_EQ(CurrentPart(), nullptr);

  Sequence* gone = Riff("Gone");
  AssignKeySequence(41, gone);
  SelectKeyRow(w, 41);
  ScriptAnswers({0});  // Yes
  Press(kKeyDelete, true);
  EXPECT_EQ(Key(41)->sequence, nullptr);
  bool found = false;
  // Compares addresses only and never reads through gone, which may no longer exist after the
  // deletion.
  for (Sequence* s = project_->sequences; s != nullptr; s = s->Next()) found = found || s == gone;
  EXPECT_FALSE(found);
}

TEST_F(KeyboardMapperTest, RowsRepairModesAndQuantizationsTheyCannotShow) {
  // The odd values are stored before Open, as it is the opening that brings them back to ones a
  // row can show.
  Key(10)->mode = 'X';
  Key(10)->shift = 42;
  Open();
  EXPECT_EQ(Key(10)->mode, 'G');
  EXPECT_EQ(Key(10)->shift, 0);
  // The text functions have fallbacks of their own, apart from the repair of the stored values.
  EXPECT_STREQ(KeyModeText('X'), "Gate Play");
  EXPECT_STREQ(KeyQuantizeText(6), "Next beat");
  EXPECT_STREQ(KeyQuantizeText(99), "Free");
}

class KeyboardMapperPictureTest : public KeyboardMapperTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string Skin() const override { return GetParam(); }
};

// Two keys share one sequence but differ in mode, quantization and transpose, with an empty key
// between them, so one picture covers rows with changed settings, an unassigned row and the
// selected row. Each skin has its own reference, such as keyboard-mapper-Light.
TEST_P(KeyboardMapperPictureTest, LooksAsItsReference) {
  const std::string skin = GetParam();
  Sequence* riff = Riff("Riff");
  AssignKeySequence(20, riff);
  Key(20)->mode = 'T';
  SetKeyMapQuantize(Key(20), 6);
  AssignKeySequence(18, riff);
  SetPartTranspose(Key(18), -12);
  Open();
  SelectKeyRow(Window(), 20);
  UpdateScreen();
  ExpectEditorPicture("keyboard-mapper-" + skin, Window().Bounds());
}

INSTANTIATE_TEST_SUITE_P(Skins, KeyboardMapperPictureTest, ::testing::Values("Default", "Light"));

}  // namespace
}  // namespace velto::test
