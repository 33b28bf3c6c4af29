// The Song Composer's info line as the user sees it: without a current part
// its row stays empty but for the column separators and the two jump
// buttons, whose icons stand whole on the row's own colour.
#include <cstdint>
#include <string>

#include "SongComposerWindowFixture.h"
#include "controls/widgets/Button.h"
#include "editing/events/EventColumns.h"
#include "gui/objects/Iactor.h"
#include "model/objects/CurrentObjects.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto::test {
namespace {

constexpr std::int32_t kJumpSide = 12;

struct ButtonSpot {
  std::int32_t top, left;
};

ButtonSpot InWindow(const Iactor& button) {
  const SongComposer& w = TheSongComposer();
  return {IactorTopInFrame(button) - IactorTopInFrame(w), IactorLeftInFrame(button) - IactorLeftInFrame(w)};
}

bool InButton(const ButtonSpot& b, std::int32_t y, std::int32_t x) {
  return y >= b.top && y < b.top + kJumpSide && x >= b.left && x < b.left + kJumpSide;
}

class SongComposerInfoLineTest : public SongComposerWindowTest {
 protected:
  // Pixels of the value row that are neither the row's colour nor a
  // separator nor inside one of the jump buttons, as "row,column" texts.
  static std::string StrayMarks() {
    const EditSession& s = TheEditSession();
    const InfoColumnPositions& x = TheInfoColumns();
    const ButtonSpot buttons[] = {InWindow(TheSongComposer().sequenceButton), InWindow(TheSongComposer().playerButton)};
    const std::uint32_t back = PixelOf(EditingColours[kUpdateCurrentObjectBackColor]);
    const std::int32_t top = s.infoLine.top + FontHeight(kSmallFont);
    std::string marks;
    for (std::int32_t y = top; y < top + FontHeight(kMediumFont); ++y) {
      for (std::int32_t column = x[0]; column < x[0] + s.infoLine.width; ++column) {
        bool separator = false;
        for (std::size_t i = 1; i <= 5; ++i) separator = separator || column == x[i] - 4 || column == x[i] - 3;
        if (separator || InButton(buttons[0], y, column) || InButton(buttons[1], y, column)) continue;
        if (WindowPixel(y, column) != back) marks += std::to_string(y) + "," + std::to_string(column) + " ";
      }
    }
    return marks;
  }
  // How many pixels of a button's row differ from the info line's colour.
  static int InkInRow(const ButtonSpot& b, std::int32_t row) {
    const std::uint32_t back = PixelOf(EditingColours[kUpdateCurrentObjectBackColor]);
    int ink = 0;
    for (std::int32_t x = b.left; x < b.left + kJumpSide; ++x) ink += WindowPixel(b.top + row, x) != back ? 1 : 0;
    return ink;
  }
};

TEST_F(SongComposerInfoLineTest, WithoutACurrentPartTheRowIsEmptyAndTheJumpIconsStandWholeOnIt) {
  // The dark skin's two near colours: a button that shows the window's
  // colour stands out on the row as a box.
  ShellColours[kMainAreaColor] = MakeColour(24, 26, 31);
  EditingColours[kUpdateCurrentObjectBackColor] = MakeColour(30, 33, 39);
  SetCurrentPart(nullptr, false);
  Open(32, 0);
  EXPECT_EQ(StrayMarks(), "");
  const SongComposer& w = TheSongComposer();
  const std::int32_t rowBottom = TheEditSession().infoLine.Bottom();
  for (const Button* button : {&w.sequenceButton, &w.playerButton}) {
    SCOPED_TRACE(button == &w.sequenceButton ? "sequence" : "player");
    ASSERT_TRUE(button->IsOpen());
    const ButtonSpot b = InWindow(*button);
    EXPECT_EQ(b.top + kJumpSide, rowBottom) << "at the foot of the info line";
    constexpr std::int32_t kCorners[][2] = {{0, 0}, {0, kJumpSide - 1}, {kJumpSide - 1, 0}, {kJumpSide - 1, kJumpSide - 1}};
    for (const auto& [row, x] : kCorners) {
      EXPECT_EQ(WindowPixel(b.top + row, b.left + x), PixelOf(EditingColours[kUpdateCurrentObjectBackColor]))
          << "corner " << row << "," << x << " shows the row behind the icon";
    }
    EXPECT_GE(InkInRow(b, 10), 5) << "the icon's foot is drawn whole";
    EXPECT_EQ(InkInRow(b, kJumpSide - 1), 0) << "the icon of the button's size, not a larger one cut off";
  }
  SaveWindowPicture("song-composer-info-line-without-part");
}

TEST_F(SongComposerInfoLineTest, TheRowShowsTheCurrentPartAndEmptiesWhenItGoes) {
  Sequence* sequence = NewLoop("Verse", kBarTicks);
  Part* part = AddPartTo(song_, 0, 0, kBarTicks, sequence);
  SetCurrentPart(part, false);
  Open(32, 0);
  EXPECT_NE(StrayMarks(), "") << "the part's fields are written on the row";
  RemovePart(part);
  FreePart(part);
  SetCurrentPart(nullptr, false);
  DrawSongComposerInfoLine();
  EXPECT_EQ(StrayMarks(), "");
}

}  // namespace
}  // namespace velto::test
