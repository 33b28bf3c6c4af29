/*
 * Checks that the default skin loads whole, frees whole and fails in an orderly way, and that its
 * numbers and colours are readable. Most tests call LoadGraphics, which reads the folder named in
 * the global GrafXFolder and fills global tables of fonts, mouse forms, icons, knobs, textures,
 * layouts and pictures; FreeGraphics empties them again. The failure tests copy the skin, remove a
 * file, load or switch to the copy, and use BoxesShownBy to count the message boxes and keep the
 * last text. The BuiltSkins tests read the settings files directly and load nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "DefaultSkinTestSupport.h"
#include "gui/fonts/Font.h"
#include "gui/skin/Knob.h"
#include "gui/skin/Layout.h"
#include "kernel/system/KernelSettings.h"

namespace velto {
namespace {

using test::BoxesShownBy;

// The layout ids the interface settings of a skin folder name.
std::set<std::int32_t> LayoutIdsOf(const std::filesystem::path& interfaceFile, std::size_t& keys) {
  std::ifstream in(interfaceFile);
  std::set<std::int32_t> ids;
  keys = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    // Lines without an equals sign are not settings and don't count as keys.
    if (equals == std::string::npos) continue;
    ++keys;
    // Every setting counts as a key, but only those whose name ends in Layout give an id. The set
    // folds settings that share a layout into one id, and stoi stops at the carriage return after
    // the number.
    if (line.find("Layout=") != std::string::npos) ids.insert(std::stoi(line.substr(equals + 1)));
  }
  return ids;
}

// Looks through each table the load fills and stops at the first thing still held. A new kind of
// skin resource needs its own check here, or the tests that free the skin won't notice it being
// left behind.
bool EverythingFree() {
  for (FontSize f = kSmallFont; f <= kLargeFont; ++f) {
    if (FontData(f) != nullptr) return false;
  }
  for (std::int32_t i = 0; i < kMouseFormCount; ++i) {
    if (MouseFormPicture(i).bitmap) return false;
  }
  // The icon table owns the pictures while SkinIconPicture gives references into it, so both are
  // checked: an emptied table with a reference left over would not count as free.
  for (const IconPicture& icon : IconTable()) {
    if (icon.picture.bitmap || icon.sizeClass != 0) return false;
  }
  for (std::int32_t i = 0; i < kSkinIconCount; ++i) {
    if (SkinIconPicture(i) != nullptr) return false;
  }
  for (std::int32_t i = 0; i < kTextureTableSize; ++i) {
    if (TextureTableEntry(i) != nullptr) return false;
  }
  for (std::int32_t i = 0; i < kLayoutCount; ++i) {
    if (LayoutTableEntry(i).bitmap) return false;
  }
  for (std::int32_t i = 0; i < kSkinPictureCount; ++i) {
    if (SkinPictureOf(i).bitmap) return false;
  }
  return BackGroundTexture() == nullptr && !SmallKnob().bitmap && !LargeKnob().bitmap;
}

using DefaultSkin = test::DefaultSkinTest;

TEST_F(DefaultSkin, LoadsWithoutAMessageAndSetsEveryReference) {
  // Starts as the opposite of the expected outcome, so the check can't pass on the initial value.
  Outcome result = Outcome::Failed;
  const auto shown = BoxesShownBy([&] { result = LoadGraphics(); });
  ASSERT_EQ(result, Outcome::Done);
  EXPECT_EQ(shown.count, 0) << shown.last;

  for (FontSize f = kSmallFont; f <= kLargeFont; ++f) {
    ASSERT_NE(FontData(f), nullptr);
    // The end is exclusive: the fonts cover codes 32 to 255.
    EXPECT_EQ(FontData(f)->first, 32);
    EXPECT_EQ(FontData(f)->end, 256);
  }
  EXPECT_LT(SmallFontHeight, MediumFontHeight);
  EXPECT_LT(MediumFontHeight, LargeFontHeight);
  for (std::int32_t i = 0; i < kMouseFormCount; ++i) {
    EXPECT_EQ(MouseFormPicture(i).frameHeight, 16) << kMouseFormNames[i];
    EXPECT_EQ(MouseFormPicture(i).frameWidth, 16) << kMouseFormNames[i];
  }
  for (std::int32_t i = 0; i < kSkinIconCount; ++i) {
    ASSERT_NE(SkinIconPicture(i), nullptr) << kSkinIconFiles[i].name;
    // Reference i must point at table entry i, and the next check ties that entry to the code
    // listed for file i, so the order of kSkinIconFiles matters.
    EXPECT_EQ(SkinIconPicture(i), &IconTable()[i]);
    EXPECT_EQ(SkinIconPicture(i)->picture.bitmap->header.id, static_cast<std::int32_t>(kSkinIconFiles[i].code));
    EXPECT_GE(SkinIconPicture(i)->picture.bitmap->canvas->Height(), 48) << "every icon has two rows";
  }
  // Loading fills the table only for the skin's own icons; this entry lies past them and stays
  // empty.
  EXPECT_FALSE(IconTable()[47].picture.bitmap);
  // Four strips of 16, one more than the smallest icon needs.
  EXPECT_EQ(SkinIconPicture(kIconSelect)->picture.bitmap->canvas->Height(), 64);
  EXPECT_EQ(SmallKnob().frameHeight, 12);
  EXPECT_EQ(LargeKnob().frameHeight, 24);
  EXPECT_EQ(SmallKnob().rows, kKnobFrames);
  ASSERT_NE(BackGroundTexture(), nullptr);
  EXPECT_EQ(BackGroundTexture()->header.tag, kTextureTag);
  for (std::int32_t i = 0; i < kSkinPictureCount; ++i) {
    EXPECT_TRUE(SkinPictureOf(i).bitmap) << kSkinPictureNames[i];
  }
  EXPECT_EQ(SkinPictureOf(kDummyPicture).maskKind, kMaskNone);
  EXPECT_EQ(SkinPictureOf(kVuMeter).rows, 2);
  // The eight file dialog buttons line up in a grid: one frame size.
  for (std::int32_t i = kFileChooserInfoButton; i <= kFileChooserGotoButton; ++i) {
    EXPECT_EQ(SkinPictureOf(i).frameHeight, SkinPictureOf(kFileChooserInfoButton).frameHeight);
    EXPECT_EQ(SkinPictureOf(i).frameWidth, SkinPictureOf(kFileChooserInfoButton).frameWidth);
  }
}

TEST_F(DefaultSkin, InterfaceSettingsNameEveryKeyAndOnlyLoadedLayouts) {
  ASSERT_EQ(LoadGraphics(), Outcome::Done);
  std::size_t keys = 0;
  const std::set<std::int32_t> ids = LayoutIdsOf(SkinPath("Default") / "Interface.Set", keys);
  // An exact count, so adding or dropping a setting in the skin means changing this number too.
  EXPECT_EQ(keys, 113u);
  for (const std::int32_t id : ids) {
    // The range checks are fatal because the id indexes the layout table next.
    ASSERT_GE(id, 0);
    ASSERT_LT(id, kLayoutCount);
    EXPECT_TRUE(LayoutTableEntry(id).bitmap) << "Layout" << id;
  }
  std::ifstream in(SkinPath("Default") / "Interface.Set");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  for (const char* key : kLayoutSettingKeys) EXPECT_NE(text.find(std::string(key) + "="), std::string::npos) << key;
  // The carriage return is part of the check: the settings file must keep its two-character line
  // ends.
  EXPECT_NE(text.find("ShadowInSize=2\r\n"), std::string::npos);
}

// The colour a skin's interface settings give `key` ("r,g,b").
ColourWord SkinColour(const std::filesystem::path& interfaceFile, const std::string& key) {
  std::ifstream in(interfaceFile);
  for (std::string line; std::getline(in, line);) {
    // The match starts at the line's beginning and includes the equals sign, so "forecolor1"
    // doesn't take the line of "forecolor10" or of a longer key that contains it.
    if (line.rfind(key + "=", 0) != 0) continue;
    int r = -1, g = -1, b = -1;
    // Fewer than three numbers leaves the loop and is reported like a missing key.
    if (std::sscanf(line.c_str() + key.size() + 1, "%d,%d,%d", &r, &g, &b) != 3) break;
    return MakeColour(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
  }
  // ADD_FAILURE doesn't stop the test, so a colour is still returned. If both colours of a pair
  // are missing, both are black and the ratio of 1 fails as well.
  ADD_FAILURE() << key << " missing in " << interfaceFile;
  return kBlack;
}

// The usual contrast ratio of two colours: 1 for the same, 21 for black on white.
double ContrastRatio(ColourWord a, ColourWord b) {
  const auto luminance = [](ColourWord c) {
    const auto channel = [](int value) {
      const double v = value / 255.0;
      // Undoes the sRGB curve, since luminance has to be added up from linear light: a straight
      // line near black, a power above it.
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(RedOf(c)) + 0.7152 * channel(GreenOf(c)) + 0.0722 * channel(BlueOf(c));
  };
  const double la = luminance(a), lb = luminance(b);
  // Lighter over darker, so the order of the arguments doesn't matter. The 0.05 keeps the divisor
  // above zero: white and black give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text colour the settings pair with a background reads on it, in
// each skin the build makes (the light one turns the text dark).
TEST(BuiltSkins, TextColoursStandOutFromTheirBackgrounds) {
  const struct {
    const char* text;
    const char* back;
  } pairs[] = {
      {"UpdateCurrentObjectForeColor", "UpdateCurrentObjectTitleColor"},
      {"TextEditorForeGroundColor", "TextEditorBackGroundColor"},
  };
  for (const char* skin : {"Default", "Light"}) {
    // The built skins lie side by side, so the others are reached from the default one's parent
    // folder.
    const std::filesystem::path file = test::BuiltDefaultSkin().parent_path() / skin / "Interface.Set";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    for (const auto& pair : pairs) {
      // 4.5 is the usual least contrast for text of normal size.
      EXPECT_GE(ContrastRatio(SkinColour(file, pair.text), SkinColour(file, pair.back)), 4.5)
          << skin << ": " << pair.text << " on " << pair.back;
    }
  }
}

// The bar numbers of the editors' time bar read on the cycle band (the
// layout's second state) as on the bar itself, in each skin the build makes.
TEST(BuiltSkins, TheTimeBarsNumbersStandOutOnTheCycleBand) {
  for (const char* skin : {"Default", "Light"}) {
    const std::filesystem::path folder = test::BuiltDefaultSkin().parent_path() / skin;
    std::ifstream in(folder / "Interface.Set");
    int id = -1;
    for (std::string line; std::getline(in, line);) {
      // 30 is the length of the key with its equals sign, so atoi starts at the number. The two
      // must be changed together.
      if (line.rfind("StructureEditorsTimebarLayout=", 0) == 0) id = std::atoi(line.c_str() + 30);
    }
    // Still -1 when the key is missing; stopping here avoids looking for a file called
    // Layout-1.Set.
    ASSERT_GE(id, 0) << skin;
    const std::filesystem::path layout = folder / ("Layout" + std::to_string(id) + ".Set");
    // The layout file numbers its states from 1, so "2" is the cycle band.
    for (const char* state : {"1", "2"}) {
      EXPECT_GE(ContrastRatio(SkinColour(layout, std::string("forecolor") + state),
                              SkinColour(layout, std::string("backcolor") + state)),
                3.0)  // the contrast asked of interface marks
          << skin << ": state " << state;
    }
  }
}

TEST_F(DefaultSkin, DigitsBlankAndSignsShareOneAdvanceInEveryFont) {
  ASSERT_EQ(LoadGraphics(), Outcome::Done);
  for (FontSize f = kSmallFont; f <= kLargeFont; ++f) {
    // Zero is the measure that the other digits, the blank and the signs are compared with.
    const std::int32_t digit = CharWidth(f, '0');
    EXPECT_GT(digit, 3);
    for (const char c : std::string(" +-.123456789")) EXPECT_EQ(CharWidth(f, c), digit) << f << c;
    for (std::int32_t code = 33; code < 256; ++code) {
      // The cast keeps codes from 128 on positive where char is signed.
      EXPECT_GT(CharWidth(f, static_cast<std::uint8_t>(code)), 0) << code;
    }
  }
}

// Numbers keep that advance; names and sentences read naturally.
TEST_F(DefaultSkin, RunningTextTakesNarrowBlanksAndDots) {
  ASSERT_EQ(LoadFonts(), Outcome::Done);
  for (FontSize f = kSmallFont; f <= kLargeFont; ++f) {
    const std::int32_t digit = CharWidth(f, '0');
    // Ten characters, blanks and dots included, must take ten digit widths, so positions of
    // different length stay in line in a column.
    EXPECT_EQ(TextWidth("   1.1.000", f), 10 * digit) << f;
    EXPECT_EQ(TextWidth("  12.3.480", f), 10 * digit) << f;
    EXPECT_EQ(TextWidth(" 95.500", f), TextWidth("120.000", f)) << f;
    // The two texts differ by the blank alone, so the difference is the width the blank adds. It
    // must be seen, yet stay narrower than the blank in a number; the dot is measured the same way
    // below.
    const std::int32_t blank = TextWidth("My Song", f) - TextWidth("MySong", f);
    EXPECT_GE(blank, 2) << f;
    EXPECT_LT(blank, digit) << f;
    const std::int32_t dot = TextWidth("MyFirstSong.Vlt", f) - TextWidth("MyFirstSongVlt", f);
    EXPECT_GE(dot, 2) << f;
    EXPECT_LT(dot, digit) << f;
  }
}

// Title-bar buttons and players name their icons by the skin file's path.
TEST_F(DefaultSkin, AnIconIsFoundByItsSkinPathOnly) {
  ASSERT_EQ(LoadGraphics(), Outcome::Done);
  struct Case {
    const char* path;
    IconPicture* icon;
  };
  const Case cases[] = {
      {"@GF\\IconFrameClose.Bmp", SkinIconPicture(kIconFrameClose)},
      {"@GF\\IconWaveFile.Bmp", SkinIconPicture(kIconWaveFile)},
      {"@GF\\IconFrameClose.bmp", nullptr},  // names are matched as the program writes them
      {"IconFrameClose.Bmp", nullptr},
      {"@GF\\Sub\\IconFrameClose.Bmp", nullptr},
      {"@GF\\.Bmp", nullptr},
      {"@GF\\", nullptr},
      {"@GF\\IconFrameClos.Bmp", nullptr},
      {nullptr, nullptr},
  };
  // Compares pointers, so the very table entry must come back and not a picture that looks the
  // same. The null path is replaced in the message because it can't be printed as text.
  for (const Case& c : cases) EXPECT_EQ(SkinIconNamed(c.path), c.icon) << (c.path != nullptr ? c.path : "null");
  FreeGraphics();
  EXPECT_EQ(SkinIconNamed("@GF\\IconFrameClose.Bmp"), nullptr) << "no icon while the skin is not loaded";
}

TEST_F(DefaultSkin, FreeGraphicsLeavesNothing) {
  ASSERT_EQ(LoadGraphics(), Outcome::Done);
  FreeGraphics();
  EXPECT_TRUE(EverythingFree());
  FreeGraphics();  // a second free finds nothing to do
  EXPECT_TRUE(EverythingFree());
}

// One file to remove from a copy of the skin, the group whose message must follow, and how many
// boxes are shown in all.
struct MissingFile {
  const char* file;
  const char* group;
  int boxes;  // the BMP reader's message comes first where there is one
};

TEST_F(DefaultSkin, AMissingRequiredFileFailsItsGroupAndStopsTheLoad) {
  const MissingFile cases[] = {
      {"MediumFont.Vft", "fonts", 1},          {"Msf_Gum.Bmp", "mouseforms", 2},
      {"IconEye.Bmp", "icons", 2},             {"Knob24.Bmp", "knobs", 2},
      {"BackGroundTexture.Bmp", "textures", 1}, {"VuMeter.Bmp", "pictures", 2},
      {"DummyPicture.Bmp", "pictures", 2},
  };
  for (const MissingFile& c : cases) {
    // Each case starts from a fresh copy, so exactly one file is missing and the failure belongs
    // to it.
    CopySkin("Broken");
    RemoveSkinFile("Broken", c.file);
    std::strcpy(GrafXFolder, "Skins\\Broken");
    Outcome result = Outcome::Done;
    const auto shown = BoxesShownBy([&] { result = LoadGraphics(); });
    EXPECT_EQ(result, Outcome::Failed) << c.file;
    // Where no reader's message came first, the group's message names the file.
    const std::string named = std::string("Couldn't init ") + c.group + "\n\n";
    // With a single box the group's own message has to carry the reason, so it must begin with the
    // group, contain the file and end in the fixed words.
    if (c.boxes == 1) {
      EXPECT_TRUE(shown.last.starts_with(named) && shown.last.find(c.file) != std::string::npos &&
                  shown.last.ends_with(" is missing or damaged"))
          << shown.last;
    } else {
      // With two boxes the last is still the group's; it may stand alone, as the reader's message
      // came before it.
      EXPECT_TRUE(shown.last == std::string("Couldn't init ") + c.group || shown.last.starts_with(named))
          << shown.last;
    }
    EXPECT_EQ(shown.count, c.boxes) << c.file;
    if (std::string(c.group) == "mouseforms") {
      EXPECT_EQ(SkinIconPicture(0), nullptr) << "icons come later";
    }
    // Groups that loaded before the failing one still hold their pictures, so a failed load is
    // freed like a good one.
    FreeGraphics();
    EXPECT_TRUE(EverythingFree()) << c.file;
    std::filesystem::remove_all(SkinPath("Broken"));
  }
}

TEST_F(DefaultSkin, OptionalTexturesAndAliasFilesLoad) {
  CopySkin("Other");
  RemoveSkinFile("Other", "IconEye.Bmp");
  // The .Bm# file stands in for the removed bitmap and names another one to load in its place.
  std::ofstream(SkinPath("Other") / "IconEye.Bm#") << "BMP=IconWorld.Bmp\r\n";
  std::strcpy(GrafXFolder, "Skins\\Other");
  ASSERT_EQ(LoadGraphics(), Outcome::Done);
  EXPECT_TRUE(SkinIconPicture(kIconEye)->picture.bitmap);
  // This texture is not in the skin, and the load above succeeded all the same; its entry is
  // simply null.
  EXPECT_EQ(TextureTableEntry(3), nullptr);
}

TEST_F(DefaultSkin, ASkinFolderOutsideSkinsFailsTheFonts) {
  // The first path leads back to the real skin and is refused too, so the spelling of the path
  // decides and not where it ends up. The second leads to Skins itself, the third begins with a
  // separator.
  for (const char* folder : {"Skins\\..\\Skins\\Default", "Skins\\Default\\..", "\\Skins\\Default"}) {
    std::strcpy(GrafXFolder, folder);
    Outcome result = Outcome::Done;
    const auto shown = BoxesShownBy([&] { result = LoadGraphics(); });
    EXPECT_EQ(result, Outcome::Failed) << folder;
    EXPECT_EQ(shown.last, std::string("Couldn't init fonts\n\n") + folder + " is not a folder inside Skins");
    FreeGraphics();
  }
}

TEST_F(DefaultSkin, SwitchingToABrokenSkinGoesBackToTheOldOne) {
  ASSERT_EQ(LoadGraphics(), Outcome::Done);
  CopySkin("Broken");
  RemoveSkinFile("Broken", "Knob12.Bmp");
  Outcome result = Outcome::Done;
  const auto shown = BoxesShownBy([&] { result = SwitchSkinGraphics("Broken"); });
  EXPECT_EQ(result, Outcome::Failed);
  // The last box is about the broken skin, so bringing the old one back showed none of its own.
  EXPECT_TRUE(shown.last.starts_with("Couldn't init knobs")) << shown.last;
  // The folder name and the graphics must go back together, or a later load would read from the
  // broken skin.
  EXPECT_STREQ(GrafXFolder, "Skins\\Default");
  EXPECT_TRUE(LargeKnob().bitmap);
  EXPECT_NE(FontData(kLargeFont), nullptr);

  // A failed switch must not stand in the way of the next one.
  CopySkin("Second");
  EXPECT_EQ(SwitchSkinGraphics("Second"), Outcome::Done);
  EXPECT_STREQ(GrafXFolder, "Skins\\Second");
  EXPECT_TRUE(SkinPictureOf(kVuMeter).bitmap);
}

TEST_F(DefaultSkin, OnlyPlainFolderNamesAreSwitchedTo) {
  ASSERT_EQ(LoadGraphics(), Outcome::Done);
  for (const char* name : {"..", "Default\\..\\..", "a/b", "@AF", ".hidden", "", "C:\\x"}) {
    // A refused name must leave the folder and the loaded skin as they were; the next name in the
    // loop starts from that state.
    EXPECT_EQ(SwitchSkinGraphics(name), Outcome::Failed) << name;
    EXPECT_STREQ(GrafXFolder, "Skins\\Default") << name;
    EXPECT_TRUE(SmallKnob().bitmap) << name;
  }
}

}  // namespace
}  // namespace velto
