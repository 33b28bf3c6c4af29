// The text window (the read-me and the developer's reports): however long
// its lines, it stays on the screen with its title and OK button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DialogTestSupport.h"
#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "gui/InputSeams.h"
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
    TheInputSeams().pumpMessages = [] {
      if (const Frame* window = AsFrame(TopLevelList)) widest = std::max<std::int32_t>(widest, window->Bounds().width);
    };
    QueueKey(kKeyEscape);  // ends the window's run
    ShowTextWindow(-1, -1, "Read Me", document, -1);
    FreeText(document);
    EXPECT_GT(widest, 0) << "the window was shown";
    EXPECT_LE(widest, ScreenMetrics.clientWidth);
  }
}

}  // namespace
}  // namespace velto
