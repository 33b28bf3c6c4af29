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

// A window of a few short lines is still as wide as its title: "Edit
// Session Info" read "Edi...Info".
TEST_F(TextWindowTest, AShortTextLeavesTheTitleWhole) {
  TextDocument document;
  AddTextLineText(document, "Total : 25", 1);
  static std::int32_t titleRoom = 0, titleWidth = 0;
  titleRoom = titleWidth = 0;
  TheInputWatch().pumped = [] {
    const Frame* window = AsFrame(TopLevelList);
    if (window == nullptr || std::string(window->frameTitle.data()) != "Edit Session Info") return;
    const LayoutMargins margins = LayoutMarginsOf(window->titleLayout);
    titleRoom = window->Bounds().width - margins.left - margins.right -
                window->buttonCount * TitleIconSide(window->titleFontSize);
    titleWidth = TextWidth(window->frameTitle.data(), window->titleFontSize);
  };
  QueueKey(kKeyEscape);
  ShowTextWindow(-1, -1, "Edit Session Info", document, -1);
  FreeText(document);
  EXPECT_GT(titleWidth, 0) << "the window was shown";
  EXPECT_GE(titleRoom, titleWidth);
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

}  // namespace
}  // namespace velto
