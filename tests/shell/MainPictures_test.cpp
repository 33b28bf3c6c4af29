// The main module's pictures and templates from the default skin: each
// loaded with its frames, a missing one replaced by the placeholder that
// still draws, and all of them freed at the end. The loaded pictures are
// kept as build/pictures/MainPictures.Bmp for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/skin/BmpFile.h"
#include "gui/DefaultSkinTestSupport.h"
#include "gui/canvas/DrawingContext.h"
#include "kernel/messages/Log.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainPictures.h"
#include "support/FileText.h"

namespace velto::test {
namespace {

class MainPicturesTest : public DefaultSkinTest {
 protected:
  void TearDown() override {
    FreeMainPictures();
    FreeMainTemplates();
    DefaultSkinTest::TearDown();
  }
};

TEST_F(MainPicturesTest, TheDefaultSkinHoldsEveryPictureAndTemplate) {
  const ShownBoxes shown = BoxesShownBy([] {
    LoadMainPictures();
    LoadMainTemplates();
  });
  EXPECT_EQ(shown.count, 0) << shown.last;
  for (int i = 0; i < kMainPictureCount; ++i) {
    EXPECT_TRUE(MainPicture(i).bitmap) << i;
    EXPECT_FALSE(IsPlaceholderPicture(MainPicture(i))) << i;
  }
  EXPECT_EQ(MainPicture(kArrangeMenuButton).rows, 2);
  EXPECT_EQ(MainPicture(kArrangeMenuButton).frameHeight, 24);
  EXPECT_EQ(MainPicture(kArrangeMenuButton).frameWidth, 64);
  EXPECT_NE(MainPicture(kArrangeMenuButton).maskKind, kMaskNone);
  EXPECT_EQ(MainPicture(kMidiIndicators).columns, 24);
  EXPECT_EQ(MainPicture(kFxBypass).rows, 3);
  EXPECT_EQ(MainPicture(kPosLine).maskKind, kMaskNone);
  EXPECT_FALSE(MainPicture(kMainPictureCount).bitmap);
  for (int i = 0; i < kMainTemplateCount; ++i) {
    EXPECT_TRUE(MainTemplate(i).picture.bitmap) << i;
    EXPECT_GT(MainTemplate(i).fieldCount, 0) << i;
  }
  EXPECT_EQ(MainTemplate(kControlPanelTemplate).picture.rows, 2);

  // All of them side by side, unlit above lit, for people to look at.
  auto sheet = Canvas::Create(PixelType::Rgb32, 200, 1100);
  sheet->FillAll(MakeColour(200, 200, 200));
  PushCanvas(sheet.get());
  std::int32_t x = 4;
  for (int i = 0; i < kMainPictureCount; ++i) {
    const velto::Picture& picture = MainPicture(i);
    for (std::int32_t row = 0; row < picture.rows; ++row) DrawPictureFrame(picture, row, 0, 4 + row * 30, x);
    x += picture.frameWidth + 4;
    if (x > 1000) x = 4;
  }
  PopCanvas();
  ASSERT_EQ(SaveBitmapFile(*sheet, 0, 0, -1, -1, "@AF\\MainPictures.Bmp"), Outcome::Done);
  const std::filesystem::path pictures = VELTO_TEST_PICTURE_DIR;
  std::filesystem::create_directories(pictures);
  std::filesystem::copy_file(ProgramPath() / "MainPictures.Bmp", pictures / "MainPictures.Bmp",
                             std::filesystem::copy_options::overwrite_existing);

  FreeMainPictures();
  FreeMainTemplates();
  for (int i = 0; i < kMainPictureCount; ++i) EXPECT_FALSE(MainPicture(i).bitmap) << i;
  for (int i = 0; i < kMainTemplateCount; ++i) EXPECT_FALSE(MainTemplate(i).picture.bitmap) << i;
}

TEST_F(MainPicturesTest, AMissingPictureDrawsThePlaceholderAndAMissingTemplateStaysEmpty) {
  RemoveSkinFile("Default", "Vlt_PosLine.Bmp");
  RemoveSkinFile("Default", "KeyEditorButton.Bmp");
  RemoveSkinFile("Default", "AmixDeskSmallChanTemplate.Bmp");
  const ShownBoxes shown = BoxesShownBy([] {
    LoadMainPictures();
    LoadMainTemplates();
  });
  EXPECT_GE(shown.count, 2) << "the bitmap reader names each missing file";
  EXPECT_TRUE(IsPlaceholderPicture(MainPicture(kPosLine)));
  EXPECT_TRUE(IsPlaceholderPicture(MainPicture(kKeyEditorButton)));
  EXPECT_FALSE(IsPlaceholderPicture(MainPicture(kListEditorButton)));
  EXPECT_FALSE(MainTemplate(kMixingDeskSmallChannelTemplate).picture.bitmap);
  EXPECT_TRUE(MainTemplate(kControlPanelTemplate).picture.bitmap);

  auto canvas = Canvas::Create(PixelType::Rgb32, 20, 20);
  canvas->FillAll(kBlack);
  PushCanvas(canvas.get());
  DrawPictureFrame(MainPicture(kPosLine), 0, 0, 2, 2);
  DrawPictureFrame(MainPicture(kKeyEditorButton), 1, 0, 2, 12);  // a lit frame wraps onto the one row
  PopCanvas();
  EXPECT_EQ(canvas->ColourAt(3, 3), MakeColour(128, 128, 128));
  EXPECT_EQ(canvas->ColourAt(3, 13), MakeColour(128, 128, 128));

  // Loading again after a skin switch keeps the one placeholder.
  LoadMainPictures();
  EXPECT_TRUE(IsPlaceholderPicture(MainPicture(kPosLine)));
  FreeMainPictures();
  EXPECT_FALSE(MainPicture(kPosLine).bitmap);
}

// A control panel template that lacks one of its 21 fields builds no panel
// and says which field in the log, instead of a panel silently missing.
TEST_F(MainPicturesTest, APanelTemplateWithoutOneOfItsFieldsNamesItInTheLog) {
  const std::filesystem::path fields = SkinPath("Default") / "ControlPanelTemplate.Set";
  std::string text = ReadFileText(fields);
  const std::size_t tempo = text.find("field'tmpo'");
  ASSERT_NE(tempo, std::string::npos);
  text.erase(tempo, text.find('\n', tempo) + 1 - tempo);
  WriteFileText(fields, text);
  const std::int32_t logSize = LogFileSize;
  LogFileSize = 16;
  BoxesShownBy([] { StartLog(); });  // "Continue Logging ?" Yes
  LoadMainTemplates();
  EXPECT_FALSE(BuildControlPanel());
  EXPECT_FALSE(TheControlPanel().built);
  const std::string log = LogContents();
  EXPECT_NE(log.find("No control panel: the template lacks the field 'tmpo'"), std::string::npos) << log;
  LogFileSize = 0;
  StartLog();
  LogFileSize = logSize;
}

}  // namespace
}  // namespace velto::test
