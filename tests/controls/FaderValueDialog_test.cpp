// A left click on a fader's value box opens a bare number field over the
// box: a typed value is kept on Enter or a click elsewhere, reported once,
// and held to the fader's range; Escape leaves the value.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BigScreenTestSupport.h"
#include "controls/widgets/Fader.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "gui/screen/Screen.h"

namespace velto {
namespace {

using test::BigScreenTest;
using test::Heard;

class FaderValueBox : public BigScreenTest {
 protected:
  void TearDown() override {
    CloseIactor(fader_);
    BigScreenTest::TearDown();
  }
  void Open(std::int32_t minimum, std::int32_t value, std::int32_t maximum) {
    OpenFader(fader_, 100, "Volume", kFaderVertical, minimum, value, maximum, 7);
    OpenIactor(fader_, &parent_, 40, 60);
    Show();
    parent_.heard.clear();
  }
  // A left click in the middle of the value box; the dialog it opens runs
  // until the idle steps end it.
  void ClickValueBox() {
    const Rect f = fader_.Bounds();
    Click(fader_, f.top + fader_.valueRect.top + fader_.valueRect.height / 2,
          f.left + fader_.valueRect.left + fader_.valueRect.width / 2);
  }
  static void Type(const std::vector<std::int32_t>& keys) {
    Idle().push_back([keys] {
      for (const std::int32_t key : keys) QueueKeyDown(key, 0, 0, 0, 0);
    });
  }
  Heard Moved(std::int32_t value) const { return {kFader, kFaderMove, {7u, static_cast<std::uint32_t>(value), 0u}}; }

  Fader fader_;
};

TEST_F(FaderValueBox, TypedValuesAreKeptWithinTheRangeAndReportedOnce) {
  const struct {
    const char* what;
    std::int32_t minimum, start, maximum;
    std::vector<std::int32_t> keys;
    std::int32_t end;
  } cases[] = {
      {"typed and entered", 0, 10, 128, {kKeyHome, '9', '0', kKeyReturn}, 90},
      {"typed past the end", 0, 10, 128, {kKeyHome, '9', '9', '9', kKeyReturn}, 127},
      {"End is one below the maximum", 0, 10, 128, {kKeyEnd, kKeyReturn}, 127},
      {"Escape leaves it", 0, 10, 128, {kKeyHome, '5', kKeyEscape}, 10},
      {"another key keeps the edit", 0, 10, 128, {kKeyHome, '3', 'x'}, 3},
      {"negative values stay negative", -64, -10, 64, {kKeyHome, kKeyEnd, '-', kKeyReturn}, 62},
      {"Home on a range above 0 is its minimum", 20, 50, 300, {kKeyHome, kKeyReturn}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.minimum, c.start, c.maximum);
    Type(c.keys);
    ClickValueBox();
    EXPECT_EQ(fader_.value, c.end);
    if (c.end == c.start) {
      EXPECT_TRUE(parent_.heard.empty());
    } else {
      EXPECT_EQ(parent_.heard, std::vector<Heard>{Moved(c.end)});
    }
    CloseIactor(fader_);
  }
}

TEST_F(FaderValueBox, TheFieldLiesOverTheValueBox) {
  Open(0, 64, 128);
  Idle().push_back([this] {
    UpdateScreen();
    ASSERT_NE(TopLevelList, nullptr);
    ASSERT_NE(FocusIactor, nullptr);
    const Rect field = FocusIactor->Bounds();
    const Rect f = fader_.Bounds();
    const std::int32_t boxCentre = f.left + fader_.valueRect.left + fader_.valueRect.width / 2;
    // The field's value text, not its frame, is centred on the box.
    const auto& number = static_cast<const Updater&>(*FocusIactor);
    EXPECT_EQ(field.left, boxCentre - number.valueWidth / 2);
    EXPECT_EQ(field.top, f.top + fader_.valueRect.top);
    EXPECT_GT(number.valueWidth, fader_.valueTextWidth);  // the medium font is the wider
    const Rect dialog = TopLevelList->Bounds();
    const Rect shown = MakeRect(std::min(f.top, dialog.top), std::min(f.left, dialog.left),
                                std::max(f.Bottom(), dialog.Bottom()) - std::min(f.top, dialog.top),
                                std::max(f.Right(), dialog.Right()) - std::min(f.left, dialog.left));
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/controls-fader-value-dialog.bmp", shown, WindowPixels(shown));
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  ClickValueBox();
  EXPECT_EQ(fader_.value, 64);
}

}  // namespace
}  // namespace velto
