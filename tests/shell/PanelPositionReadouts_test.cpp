// The control panel's position readouts: drawn again when their text
// changes, left as they are when the position moved without changing it
// (while winding, every update asks for them), and drawn afresh by a full
// redraw.
#include <cstdint>
#include <vector>

#include "ControlPanelTestSupport.h"
#include "shell/panel/TransportCommands.h"

namespace velto::test {
namespace {

class PanelPositionReadoutsTest : public ControlPanelTest {
 protected:
  void TearDown() override {
    WindPosition = -1;
    ControlPanelTest::TearDown();
  }
  // A mark in the readout's corner that only a drawing of it takes away.
  static void Mark(int element) {
    const Rect r = ControlPanelElementRect(element);
    TheControlPanel().FrameCanvas()->StoreRawPixel(r.top, r.left, kMarkPixel);
  }
  static bool Marked(int element) {
    const Rect r = ControlPanelElementRect(element);
    return TheControlPanel().FrameCanvas()->RawPixel(r.top, r.left) == kMarkPixel;
  }
  static constexpr std::uint32_t kMarkPixel = 0x00123456;
};

TEST_F(PanelPositionReadoutsTest, AReadoutIsDrawnOnlyWhenItsTextChanges) {
  WindPosition = 4 * 384;
  UpdateControlPanel(false);
  const std::vector<std::uint32_t> shown = ElementPixels(kPanelAbsolutePosition);
  for (const int element : {kPanelAbsolutePosition, kPanelRelativePosition, kPanelRealTime}) Mark(element);
  UpdateControlPanel(false);
  EXPECT_TRUE(Marked(kPanelAbsolutePosition)) << "the same text was drawn again";
  EXPECT_TRUE(Marked(kPanelRelativePosition));
  EXPECT_TRUE(Marked(kPanelRealTime));
  WindPosition = 8 * 384;
  UpdateControlPanel(false);
  EXPECT_FALSE(Marked(kPanelAbsolutePosition)) << "a new position was not drawn";
  EXPECT_NE(ElementPixels(kPanelAbsolutePosition), shown);
  WindPosition = 4 * 384;
  UpdateControlPanel(false);
  EXPECT_EQ(ElementPixels(kPanelAbsolutePosition), shown);
  UpdateControlPanel(true);
  EXPECT_FALSE(Marked(kPanelRelativePosition)) << "a full redraw left a readout out";
  EXPECT_FALSE(Marked(kPanelRealTime));
}

}  // namespace
}  // namespace velto::test
