#pragma once
// The controls' test bench on a screen large enough for whole dialogs, with
// a hook that acts once a dialog's run loop is idle.
#include <cstddef>
#include <functional>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/widgets/Button.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "support/ZeroedBytes.h"

namespace velto::test {

class BigScreenTest : public ControlsTest {
 protected:
  static constexpr std::int32_t kBigHeight = 480;
  static constexpr std::int32_t kBigWidth = 640;

  void SetUp() override {
    ControlsTest::SetUp();
    CloseIactor(host_);
    // Room for the bitmaps of the host and of whole dialogs.
    bigFrameMemory_.Assign(std::size_t{8} << 20);
    TheFrameMemory().Reset();
    ASSERT_TRUE(TheFrameMemory().Init(bigFrameMemory_.data(), bigFrameMemory_.data() + bigFrameMemory_.size(), 4,
                                      true, 1024));
    MakeScreen(false, kBigHeight, kBigWidth, 32);
    host_.OpenAt(0, 0, kBigHeight, kBigWidth);
    SetIactorSize(parent_, kBigHeight, kBigWidth);
    OpenIactor(parent_, &host_, 0, 0);
    ButtonsForFrames(TheFrameServiceSeams());  // the frames' button rows
    Idle().clear();
    TheInputWatch().pumped = [] {
      if (Idle().empty() || QueuedEventCount() != 0 || !ScriptedInput::steps.empty()) return;
      const std::function<void()> next = Idle().front();
      Idle().erase(Idle().begin());
      RetryLater() = false;
      next();
      if (RetryLater()) Idle().insert(Idle().begin(), next);
    };
  }

  // Steps run one by one, each when the run loop has nothing queued.
  static std::vector<std::function<void()>>& Idle() {
    static std::vector<std::function<void()>> steps;
    return steps;
  }

  ZeroedBytes bigFrameMemory_;

  // Set by a step that found the program not ready for it yet: it runs
  // again at the next idle moment.
  static bool& RetryLater() {
    static bool retry = false;
    return retry;
  }

  // A left click on the object, released where it was pressed.
  static void QueueClickOn(const Iactor& object) {
    const Rect b = object.Bounds();
    const std::int32_t y = b.top + b.height / 2, x = b.left + b.width / 2;
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0);
    ScriptedInput::steps.push_back({y, x, 0, 10, {}});
  }
};

}  // namespace velto::test
