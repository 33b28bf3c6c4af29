#pragma once
// A temporary program folder holding copies of the default skin the build
// made, with "@GF\" leading into "Skins\Default"; copies may be altered to
// make broken skins.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "GuiTestSupport.h"
#include "gui/fonts/Font.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/files/Path.h"
#include "support/TempFolder.h"

namespace velto::test {

inline std::filesystem::path BuiltDefaultSkin() { return VELTO_DEFAULT_SKIN_DIR; }

// What a load showed: the number of boxes and the last one's text.
struct ShownBoxes {
  int count = 0;
  std::string last;
};

template <class Action>
ShownBoxes BoxesShownBy(Action&& action) {
  ClearScriptedAnswers();
  ScriptAnswers({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const int before = ScriptedAnswersLeft();
  action();
  ShownBoxes shown{before - ScriptedAnswersLeft(), ""};
  ClearScriptedAnswers();
  if (shown.count > 0) shown.last = LastShownBox().text;
  return shown;
}

class DefaultSkinTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ::setenv("VELTO_HOME", folder_.path().c_str(), 1);
    EXPECT_EQ(InitFileBuffers(), Outcome::Done);
    CopySkin("Default");
    std::strcpy(GrafXFolder, "Skins\\Default");
  }

  void TearDown() override {
    FreeGraphics();
    GrafXFolder[0] = '\0';
    ::unsetenv("VELTO_HOME");
    GuiTest::TearDown();
  }

  const std::filesystem::path& ProgramPath() const { return folder_.path(); }
  std::filesystem::path SkinPath(const std::string& name) const { return folder_.path() / "Skins" / name; }

  // A copy of the default skin under another name.
  void CopySkin(const std::string& name) const {
    std::filesystem::create_directories(SkinPath(name));
    std::filesystem::copy(BuiltDefaultSkin(), SkinPath(name), std::filesystem::copy_options::overwrite_existing |
                                                                std::filesystem::copy_options::recursive);
  }

  void RemoveSkinFile(const std::string& skin, const std::string& file) const {
    ASSERT_TRUE(std::filesystem::remove(SkinPath(skin) / file)) << file;
  }

 private:
  TempFolder folder_;
};

// The default skin with its three fonts loaded.
class DefaultSkinFontsTest : public DefaultSkinTest {
 protected:
  void SetUp() override {
    DefaultSkinTest::SetUp();
    ASSERT_EQ(LoadFonts(), Outcome::Done);
  }
  void TearDown() override {
    FreeFonts();
    DefaultSkinTest::TearDown();
  }
};

}  // namespace velto::test
