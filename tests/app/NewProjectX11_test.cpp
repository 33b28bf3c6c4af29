// "New Project" from the control panel's System menu, as a user reaches it
// on a virtual X server of the test's own: the menu shows the keys the
// shipped FastKeys give its rows, the menu row opens the question,
// a click on OK puts a new, unnamed project in place of the opened song and
// offers a new composition; declined with Escape, the arrangement window
// makes the loop it needs by itself. With a template in the program folder,
// "Template" of the question that follows opens a copy of it without a name.
// The project, as it was made, is not one the program asks about saving
// when it quits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/dialogs/MessageQuestion.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/text/Text.h"
#include "model/base/ModelSettings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "shell/UserFunctions.h"
#include "shell/panel/ControlPanel.h"

#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::new_project_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

enum Step { WaitForScreen, ChooseNewProject, AnswerOk, ChooseTemplate, DeclineComposition, WaitForNewProject, Quit, Done };

constexpr const char* kTemplateSong = "From template";

// The question box in front, when it asks `text`.
MessageQuestion* QuestionAsking(const char* text) {
  auto* box = dynamic_cast<MessageQuestion*>(AsFrame(TopLevelList));
  if (box == nullptr || box->kind != kQuestionBoxKind || std::strcmp(box->Line(0), text) != 0) return nullptr;
  return box;
}

class User final : public test::PacedUser<Step> {
 public:
  User(const test::XView& hand, bool withTemplate)
      : PacedUser(WaitForScreen, Quit, Done), hand_(hand), withTemplate_(withTemplate) {}

  bool asked = false;
  std::vector<std::string> templateAnswers;  // the buttons of the question about the template
  std::vector<std::string> keysShown;        // "row: key" of the project rows and Quit
  bool offeredComposition = false;
  bool replaced = false;
  int compositions = 0;
  std::string songName;
  std::string shownName;
  std::string lastFile = "?";
  bool unchanged = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        song_ = CurrentProject();
        test::ClickPanelElement(hand_, kPanelSystemMenu);
        Advance(ChooseNewProject, now);
        break;
      case ChooseNewProject: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) break;
        // The menu shows each command's key beside it.
        ChooserEntry entry;
        for (const FourCC code : {kNewProjectCode, kOpenProjectCode, kSaveProjectCode, kSaveProjectAsCode, kQuitCode}) {
          if (GetChooserEntry(*list, test::MenuRowOf(kSystemGroup, code), entry)) {
            keysShown.push_back(std::string(entry.text.data()) + ": " + entry.rightText.data());
          }
        }
        test::ClickListRow(hand_, *list, test::MenuRowOf(kSystemGroup, kNewProjectCode));
        Advance(AnswerOk, now);
        break;
      }
      case AnswerOk: {
        MessageQuestion* box = QuestionAsking("New project will clear this project => Proceed ?");
        if (box == nullptr || Waited(now) < 300) break;
        asked = true;
        test::SavePictureOfScreen(hand_, "NewProject-Question");
        test::ClickCentre(hand_, box->buttons[0]);
        Advance(withTemplate_ ? ChooseTemplate : DeclineComposition, now);
        break;
      }
      case ChooseTemplate: {
        MessageQuestion* box = QuestionAsking("New project ...");
        if (box == nullptr || Waited(now) < 300) break;
        for (int i = 0; i < box->buttonCount; ++i) templateAnswers.emplace_back(LastShownBox().buttons.at(i));
        test::SavePictureOfScreen(hand_, "NewProject-Template");
        test::ClickCentre(hand_, box->buttons[1]);  // "Template"
        Advance(WaitForNewProject, now);
        break;
      }
      case DeclineComposition:
        if (test::DialogTitled("New Composition") == nullptr || Waited(now) < 300) break;
        offeredComposition = true;
        hand_.Key(XK_Escape);
        Advance(WaitForNewProject, now);
        break;
      case WaitForNewProject: {
        const Project* project = CurrentProject();
        if (project == nullptr || project == song_ || test::DialogTitled("New Composition") != nullptr ||
            Waited(now) < 300) {
          break;
        }
        replaced = true;
        for (const Composition* c = project->compositions; c != nullptr; c = c->Next()) ++compositions;
        songName = project->compositions != nullptr ? project->compositions->name : "";
        shownName = ProjectDisplayName(project);
        lastFile = LastProjectFile;
        unchanged = ProjectMatchesItsFile();
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }

  const test::XView& hand_;
  bool withTemplate_;
  const Project* song_ = nullptr;
};

// The song the run opens and, in the program folder, the template: a song
// of its own name.
bool WriteSongAndTemplate(const fs::path& song) {
  return test::WriteEighthsSong(song) &&
         test::WriteEighthsSong(fs::path(std::getenv("VELTO_HOME")) / "Template.Vlt",
                                [](Composition& template_) { StrCopy(kTemplateSong, template_.name, kObjectNameSize - 1); });
}

#endif

class NewProjectOnX11 : public test::HandOnX11 {};

TEST_F(NewProjectOnX11, TheSystemMenuReplacesTheSongWithANewProjectThatQuitsUnasked) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  // The FastKeys a new user starts with, which the program folder ships.
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Data" / "Startup.Fky",
                fs::path(std::getenv("VELTO_HOME")) / "Data" / "Startup.Fky", fs::copy_options::overwrite_existing);
  User user(hand, false);
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Song.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_TRUE(user.asked);
  EXPECT_EQ(user.keysShown, (std::vector<std::string>{"New Project: Ctrl+N", "Open Project: Ctrl+O",
                                                       "Save Project: Ctrl+S", "Save Project as ...: Shft+Ctrl+S",
                                                       "Quit: Ctrl+Q"}))
      << "the System menu shows the keys the program folder's FastKeys give its rows";
  EXPECT_TRUE(user.offeredComposition);
  EXPECT_TRUE(user.replaced);
  EXPECT_EQ(user.compositions, 1) << "only the loop the arrangement window makes";
  EXPECT_EQ(user.shownName, "Unnamed");
  EXPECT_EQ(user.lastFile, "") << "its first save asks for a name";
  EXPECT_TRUE(user.unchanged) << "quitting would ask about a project nobody changed";
#endif
}

TEST_F(NewProjectOnX11, WithATemplateInTheProgramFolderTheSystemMenuOpensACopyOfItWithoutAName) {
#if VELTO_HAVE_XTEST
  User user(TheHand(), true);
  EXPECT_EQ(test::RunProgramWithUser(user, fs::path(std::getenv("HOME")) / "Song.Vlt", WriteSongAndTemplate), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_TRUE(user.asked);
  EXPECT_EQ(user.templateAnswers, (std::vector<std::string>{"Default", "Template", "Cancel"}));
  EXPECT_TRUE(user.replaced);
  EXPECT_EQ(user.compositions, 1);
  EXPECT_EQ(user.songName, kTemplateSong) << "the template's song";
  EXPECT_EQ(user.shownName, "Unnamed");
  EXPECT_EQ(user.lastFile, "") << "its first save asks for a name, and the template stays as it was";
  EXPECT_TRUE(user.unchanged) << "quitting would ask about a project nobody changed";
#endif
}

}  // namespace
}  // namespace velto::new_project_x11
