// The control panel's MIDI input player: the kind's icon and the player's
// name drawn from the default skin's template, redrawn whenever the input
// player changes, "No Player" included.
#include <cstdint>
#include <vector>

#include "PlayerWindowsTestSupport.h"
#include "gui/Canvas.h"
#include "model/PlayerId.h"
#include "model/Project.h"
#include "shell/ControlPanel.h"
#include "shell/MainPictures.h"

namespace velto::test {
namespace {

class PanelInputPlayerTest : public PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    UseDefaultSkin();
    if (HasFatalFailure()) return;
    LoadMainTemplates();
    ASSERT_TRUE(BuildControlPanel());
    ShowControlPanel();
    UpdateControlPanel(true);
  }
  void TearDown() override {
    CloseControlPanel();
    FreeMainTemplates();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    PlayerWindowsTest::TearDown();
  }
  // The element's pixels as the panel's canvas holds them.
  static std::vector<std::uint32_t> Element() {
    const Canvas* canvas = TheControlPanel().FrameCanvas();
    const Rect r = ControlPanelElementRect(kPanelInputPlayer);
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = r.top; y < r.Bottom(); ++y) {
      for (std::int32_t x = r.left; x < r.Right(); ++x) pixels.push_back(canvas->RawPixel(y, x));
    }
    return pixels;
  }
  static std::vector<std::uint32_t> Showing(PlayerId player) {
    CurrentProject()->midiInputPlayer = player;
    UpdateControlPanel(false);
    return Element();
  }
};

TEST_F(PanelInputPlayerTest, EveryInputPlayerIsDrawnAndEachLooksItsOwn) {
  AddPlayer(0, "Piano");
  AddPlayer(1, "Strings");
  // The panel remembers the id it drew: player 0 was drawn (as "?") before
  // it had a name, so the first look is at another one.
  const std::vector<std::uint32_t> strings = Showing(MakePlayerId(kMidiPlayerKind, 1));
  const std::vector<std::uint32_t> piano = Showing(MakePlayerId(kMidiPlayerKind, 0));
  const std::vector<std::uint32_t> none = Showing(NoPlayerId);
  EXPECT_NE(piano, strings);
  EXPECT_NE(piano, none) << "No Player is drawn as well";
  EXPECT_EQ(Showing(MakePlayerId(kMidiPlayerKind, 0)), piano);
  // After a reset the panel draws every element anew, No Player included.
  ResetControlPanelCache();
  EXPECT_EQ(Showing(NoPlayerId), none);
}

}  // namespace
}  // namespace velto::test
