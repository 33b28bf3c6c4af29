// The colour dialog driven by keys: OK keeps or builds the colour from the
// type, the three bytes and the texture (counted from one on the screen);
// Cancel leaves it; a click on a colour field opens it.
#include "controls/updaters/ChooseColour.h"

#include <filesystem>
#include <string>
#include <vector>

#include "BigScreenTestSupport.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/screen/Screen.h"

namespace velto {
namespace {

using test::BigScreenTest;

class ColourDialog : public BigScreenTest {
 protected:
  // The keys go to the dialog once its run loop is idle.
  static void Type(const std::vector<std::int32_t>& keys) {
    Idle().push_back([keys] {
      for (const std::int32_t key : keys) QueueKeyDown(key, 0, 0, 0, 0);
    });
  }
};

// Down on the type field opens its list; Right moves to the next field.
constexpr std::int32_t kNext = kKeyArrowRight;

TEST_F(ColourDialog, OkBuildsTheColourFromItsFieldsAndCancelLeavesIt) {
  const struct {
    const char* what;
    ColourWord start;
    std::vector<std::int32_t> keys;
    std::int32_t answer;
    ColourWord end;
  } cases[] = {
      {"OK at once", MakeColour(10, 20, 30), {kKeyReturn}, -1, MakeColour(10, 20, 30)},
      {"a texture starts as one", TextureColour(40), {kKeyReturn}, -1, TextureColour(40)},
      {"Cancel after a change", MakeColour(10, 20, 30), {'t', kKeyEscape}, 0, MakeColour(10, 20, 30)},
      {"type Texture, texture 0", MakeColour(10, 20, 30), {'t', kKeyReturn}, -1, TextureColour(0)},
      {"red typed", MakeColour(10, 20, 30), {kNext, kKeyHome, '2', '0', '0', kKeyReturn}, -1, MakeColour(200, 20, 30)},
      {"blue at its end", MakeColour(1, 2, 3), {kNext, kNext, kNext, kKeyEnd, kKeyReturn}, -1, MakeColour(1, 2, 255)},
      {"texture typed from one", MakeColour(1, 2, 3),
       {'t', kNext, kNext, kNext, kNext, kKeyHome, '5', kKeyReturn}, -1, TextureColour(4)},
      {"back to R-G-B from a texture", TextureColour(7), {'r', kKeyReturn}, -1, MakeColour(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ColourWord colour = c.start;
    Type(c.keys);
    EXPECT_EQ(ChooseColour("Colour", colour), c.answer);
    EXPECT_EQ(colour, c.end);
  }
}

TEST_F(ColourDialog, AClickOnAColourFieldOpensIt) {
  ColourWord colour = MakeColour(1, 2, 3);
  Updater field;
  InitColourField(field, "Fill", &colour);
  LayoutUpdater(field);
  OpenIactor(field, &parent_, 10, 10);
  Show();
  Type({'t', kKeyReturn});
  Click(field, field.Bounds().top + 2, field.Bounds().left + field.Bounds().width - 2);
  EXPECT_EQ(colour, TextureColour(0));
}

TEST_F(ColourDialog, LookOfTheColourDialog) {
  ColourWord colour = MakeColour(255, 128, 0);
  Idle().push_back([] {
    UpdateScreen();
    ASSERT_NE(TopLevelList, nullptr);
    const Rect whole = TopLevelList->Bounds();
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/controls-colour-dialog.bmp", whole, WindowPixels(whole));
    QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  });
  EXPECT_EQ(ChooseColour("Colour", colour), 0);
}

}  // namespace
}  // namespace velto
