#pragma once
// Helpers of the input and Iactor tests: a fixture that resets the input
// state, the object tree and their seams, a test clock, a minimal frame and
// objects that record the events they receive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/events/EventQueue.h"
#include "gui/objects/Iactor.h"
#include "gui/objects/IactorSeams.h"
#include "gui/window/MainWindow.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/base/Watchdog.h"
#include "support/TestTicks.h"

namespace velto::test {

// A frame as the tree sees one: its client area lies at an offset inside it.
class TestFrame : public Iactor {
 public:
  TestFrame(std::int32_t height, std::int32_t width, std::int32_t offsetY = 0, std::int32_t offsetX = 0)
      : offsetY(offsetY), offsetX(offsetX) {
    BecomeFrame();
    shape.SetRegionRect(0, 0, height, width);
  }
  std::int32_t ClientOffsetY() const override { return offsetY; }
  std::int32_t ClientOffsetX() const override { return offsetX; }
  std::int32_t ClientHeight() const override { return Bounds().height - offsetY; }
  std::int32_t ClientWidth() const override { return Bounds().width - offsetX; }
  Canvas* FrameCanvas() override { return bitmap.get(); }
  Canvas* AllocateFrameCanvas() override { return bitmap.get(); }
  void DiscardFrameCanvas() override { ++discards; }
  void CopyToScreen(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) override {
    copied.push_back(MakeRect(y, x, height, width));
  }
  std::int32_t offsetY;
  std::int32_t offsetX;
  std::unique_ptr<Canvas> bitmap;  // null: drawing goes nowhere
  std::vector<Rect> copied;        // rectangles sent to the window
  int discards = 0;
};

inline TestFrame& AsTestFrame(Iactor& frame) { return static_cast<TestFrame&>(frame); }
inline const TestFrame& AsTestFrame(const Iactor& frame) { return static_cast<const TestFrame&>(frame); }

// What the probes received, as "name:KIND" or "name:KIND/SUB" lines.
inline std::vector<std::string>& Received() {
  static std::vector<std::string> lines;
  return lines;
}

inline std::string CodeText(std::uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c != 0) text += c;
  }
  return text;
}

// An object that records every event it is given and answers `answer`.
class Probe : public Iactor {
 public:
  explicit Probe(std::string name, std::int32_t answer = 0) : name(std::move(name)), answer(answer) {}
  std::int32_t HandleEvent() override {
    std::string line = name + ":" + CodeText(CurrentEvent.kind);
    if (CurrentEvent.kind == kMouse) line += "/" + CodeText(CurrentEvent.subKind);
    if (CurrentEvent.kind == kFocus || CurrentEvent.kind == kEnable) {
      line += CurrentEvent.subKind != 0 ? "/on" : "/off";
    }
    Received().push_back(line);
    return answer;
  }
  std::string name;
  std::int32_t answer;
};

class InputTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ScriptAnswers({0, 0, 0, 0, 0, 0, 0, 0});  // system error boxes never show
    UseTestTicks(1000);
    ResetInputWatch();
    ResetMainWindowInput();
    ClearEventQueue();
    ResetEventStack();
    CurrentEvent = InputEvent{};
    ResetIactorTree();
    ResetIactorSeams();
    Received().clear();
    savedMetrics_ = ScreenMetrics;
    ScreenMetrics.clientHeight = 600;
    ScreenMetrics.clientWidth = 800;
  }
  void TearDown() override {
    ScreenMetrics = savedMetrics_;
    ResetIactorTree();
    ResetIactorSeams();
    ResetInputWatch();
    ResetMainWindowInput();
    StopTestTicks();
    ResetQuestionSeams();
    WatchdogStop();
    ClearScriptedAnswers();
    GuiTest::TearDown();
  }

 private:
  ScreenMetricsRecord savedMetrics_;
};

}  // namespace velto::test
