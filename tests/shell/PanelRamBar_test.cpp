// The control panel's RAM bar: its figure walks the whole object memory, so
// the panel works it out again at most once a second, whatever it draws in
// between; a full redraw works it out at once.
#include <vector>

#include "ControlPanelTestSupport.h"
#include "model/objects/ObjectTypes.h"
#include "shell/panel/PanelService.h"
#include "support/TestTicks.h"

namespace velto::test {
namespace {

using PanelRamBarTest = ControlPanelTest;

TEST_F(PanelRamBarTest, TheFigureIsWorkedOutAgainAtMostOnceASecond) {
  struct StopsTicks {
    ~StopsTicks() { StopTestTicks(); }
  } stopsTicks;
  UseTestTicks(1000);
  UpdateControlPanel(true);
  const std::vector<std::uint32_t> before = ElementPixels(kPanelRam);
  // Enough new objects to lengthen the bar by a good piece.
  const double inUse = ObjectMemoryInUse();
  std::vector<Project*> taken;
  while (ObjectMemoryInUse() < inUse + 0.3) {
    Project* project = NewProjectObject();
    ASSERT_NE(project, nullptr);
    taken.push_back(project);
  }
  for (const std::uint32_t ms : {1000u, 1500u, 1999u}) {
    SetTestTicks(ms);
    UpdateControlPanel(false);
    EXPECT_EQ(ElementPixels(kPanelRam), before) << "at " << ms << " ms";
  }
  SetTestTicks(2000);
  UpdateControlPanel(false);
  const std::vector<std::uint32_t> after = ElementPixels(kPanelRam);
  EXPECT_NE(after, before);
  for (Project* project : taken) FreeModelObject(project);
  UpdateControlPanel(true);
  EXPECT_EQ(ElementPixels(kPanelRam), before);
}

}  // namespace
}  // namespace velto::test
