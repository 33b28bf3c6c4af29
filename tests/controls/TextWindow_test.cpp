// The text window (the read-me and the developer's reports): however long
// its lines, it stays on the screen with its title and OK button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DialogTestSupport.h"
#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/InputWatch.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

using test::DialogTest;

class TextWindowTest : public DialogTest {
 protected:
  static inline std::int32_t widest = 0;
};

TEST_F(TextWindowTest, ALongLineNeverMakesTheWindowWiderThanTheScreen) {
  for (const std::size_t letters : {std::size_t{3}, std::size_t{200}}) {
    SCOPED_TRACE(letters);
    TextDocument document;
    AddTextLineText(document, std::string(letters, 'w').c_str(), 1);
    widest = 0;
    TheInputWatch().pumped = [] {
      if (const Frame* window = AsFrame(TopLevelList)) widest = std::max<std::int32_t>(widest, window->Bounds().width);
    };
    QueueKey(kKeyEscape);  // ends the window's run
    ShowTextWindow(-1, -1, "Read Me", document, -1);
    FreeText(document);
    EXPECT_GT(widest, 0) << "the window was shown";
    EXPECT_LE(widest, ScreenMetrics.clientWidth);
  }
}

// A wheel step over the text scrolls it; the window stays until OK or
// Escape (the wheel once closed it as OK does).
TEST_F(TextWindowTest, TheWheelScrollsTheTextAndLeavesTheWindowOpen) {
  TextDocument document;
  for (int i = 0; i < 400; ++i) AddTextLineText(document, ("line " + std::to_string(i)).c_str(), 1);
  static bool wheeled = false, openAfterWheel = false;
  static std::int32_t offset = 0;
  wheeled = openAfterWheel = false;
  offset = 0;
  TheInputWatch().pumped = [] {
    Frame* window = AsFrame(TopLevelList);
    if (window == nullptr) return;
    auto* editor = dynamic_cast<TextEditor*>(FocusIactor);
    if (!wheeled) {
      const Rect r = window->Bounds();
      QueueWheelEvent(r.top + r.height / 3, r.left + r.width / 2, -1, 0, 0, 0, 0);
      wheeled = true;
      return;
    }
    if (!openAfterWheel) {
      openAfterWheel = true;
      if (editor != nullptr) offset = editor->scrollOffset;
      QueueKey(kKeyEscape);
    }
  };
  ShowTextWindow(-1, -1, "Read Me", document, -1);
  FreeText(document);
  EXPECT_TRUE(openAfterWheel) << "the wheel closed the window";
  EXPECT_GT(offset, 0) << "the text did not scroll";
}

// A few short lines under a long title: the window is as wide as its title
// needs, so that the title is not cut to "Audi... ...".
TEST_F(TextWindowTest, ShortLinesUnderALongTitleLeaveTheTitleWhole) {
  static std::int32_t width = 0, needed = 0;
  width = needed = 0;
  TextDocument document;
  AddTextLineText(document, "Patch 'Bass'", 1);
  AddTextLineText(document, "Patch 'Kick'", 1);
  TheInputWatch().pumped = [] {
    const Frame* window = AsFrame(TopLevelList);
    if (window == nullptr || width != 0) return;
    width = window->Bounds().width;
    // Title bar: its margins, the close box and the title's own width.
    const LayoutMargins bar = LayoutMarginsOf(window->titleLayout);
    needed = TextWidth("Audio comes from ...", window->titleFontSize) + bar.left + bar.right +
             window->buttonCount * TitleIconSide(window->titleFontSize);
    QueueKey(kKeyEscape);
  };
  ShowTextWindow(-1, -1, "Audio comes from ...", document, 1);
  FreeText(document);
  ASSERT_GT(width, 0) << "the window was shown";
  EXPECT_GE(width, needed);
}

// The window that showed the text has the keys again once it is closed,
// with OK's key or Escape: a user goes on typing there without a click.
TEST_F(TextWindowTest, ClosingGivesTheKeysBackToTheWindowThatHadThem) {
  Frame owner;
  Iactor field;
  SetupFrame(owner, "Owner", nullptr, -1, -1, nullptr);
  SetIactorSize(field, 20, 40);
  OpenIactor(field, &owner, 0, 0);
  FitFrame(owner, -1, -1);
  OpenIactor(owner, nullptr, -1, -1);
  ShowIactor(owner, true, true);
  for (const std::int32_t key : {kKeyEscape, kKeyReturn}) {
    SCOPED_TRACE(key);
    SetFocus(field, true);
    ASSERT_EQ(FocusIactor, &field);
    TextDocument document;
    AddTextLineText(document, "Samplerate = 44100 Hz", 1);
    QueueKey(key);
    ShowTextWindow(-1, -1, "Bass", document, -1);
    FreeText(document);
    EXPECT_EQ(AsFrame(TopLevelList), &owner) << "the text window closed";
    EXPECT_EQ(FocusIactor, &field);
  }
  CloseIactor(owner);
}

}  // namespace
}  // namespace velto
