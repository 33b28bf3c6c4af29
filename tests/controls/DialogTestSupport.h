#pragma once
// The bench of the dialog tests: the controls' bench with real Buttons in
// the frames' button rows, and helpers to find and click a dialog's parts.
#include <string>

#include "ControlsTestSupport.h"
#include "controls/widgets/Button.h"
#include "controls/widgets/ProgramWidgets.h"
#include "gui/events/EventQueue.h"
#include "gui/FrameServiceSeams.h"
#include "gui/screen/RunLoop.h"
#include "kernel/messages/Message.h"

namespace velto::test {

class DialogTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ButtonsForFrames(TheFrameServiceSeams());
    ClearEventQueue();
  }
  void TearDown() override {
    DestroyProgramWidgets();
    ClearEventQueue();
    ControlsTest::TearDown();
  }

  // Queues a click at the centre of the object (window coordinates).
  static void QueueClickOn(const Iactor& object) {
    const Rect r = object.Bounds();
    QueueMouseEvent(kMove, r.top + r.height / 2, r.left + r.width / 2, 0, 0, 0, 0);
    QueueMouseEvent(kLeftClick, r.top + r.height / 2, r.left + r.width / 2, 0, 0, 0, 0);
  }
  static void QueueKey(std::int32_t key) { QueueKeyDown(key, 0, 0, 0, 0); }
};

}  // namespace velto::test
