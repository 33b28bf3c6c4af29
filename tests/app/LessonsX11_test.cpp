// The lesson that ships with the program, as a user meets it on a virtual X
// server of the test's own: the user opens the control panel's Tools menu,
// chooses "Lessons", picks the lesson from the Teacher's list, watches it
// play to its end without touching anything, and leaves the list with Escape;
// the main screen comes back. On a machine without a sound output the lesson
// shows its captions from its start and says, without a box that stops it,
// that it plays without sound. Pictures of the lesson go to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/base/UserFuncCodes.h"
#include "shell/panel/ControlPanel.h"
#include "shell/lessons/LessonPlayer.h"
#include "shell/lessons/LessonScript.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "PacedUser.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "ToolsMenuWalk.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::lessons_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

// When the shipped lesson ends, by its script.
std::int32_t LessonLength(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  LessonScript script;
  if (!ParseLesson(bytes, script) || script.Count() == 0) return -1;
  return script.Steps().back().time;
}

// The colours a rectangle of the screen shows: one or two on a bare
// background, many where a picture or a text is.
std::size_t ColoursIn(const Canvas& shown, const Rect& r) {
  std::set<ColourWord> colours;
  for (std::int32_t y = std::max<std::int32_t>(r.top, 0); y < r.Bottom() && y < shown.Height(); ++y) {
    for (std::int32_t x = r.left; x < r.left + r.width && x < shown.Width(); ++x) colours.insert(shown.ColourAt(y, x));
  }
  return colours.size();
}

enum LessonStepOfUser {
  ChooseLessons, PickLesson, WaitForStart, Watching, WatchingOn, WaitForEnd, WaitForMainScreen, Quit, Done
};

class LessonUser final : public test::PacedUser<LessonStepOfUser> {
 public:
  explicit LessonUser(const Hand& hand) : PacedUser(ChooseLessons, Quit, Done), hand_(hand) {}
  std::vector<std::string> listed;  // the Teacher's list
  std::uint32_t watchedMs = 0;      // from the lesson's start to the list coming back
  bool endedWithMessage = false;   // "End of Lesson" took its answer
  bool mainScreenBack = false;
  bool panelDrawn = false;  // the X server shows the panel again, not the bare background

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ChooseLessons:
        if (Walked(way_.Go(hand_, now), now)) Advance(PickLesson, now);
        break;
      case PickLesson: {
        const Chooser* list = test::ShownLessonList(Waited(now));
        if (list == nullptr) break;
        for (const char* text : list->popUpTexts) listed.emplace_back(text);
        test::SavePictureOfScreen(hand_, "Lessons-List");
        ClearScriptedAnswers();
        ScriptAnswers({0});  // "End of Lesson"
        test::ClickListRow(hand_, *list, 0);
        started_ = now;
        Advance(WaitForStart, now);
        break;
      }
      case WaitForStart:
        if (dynamic_cast<Chooser*>(FocusIactor) != nullptr || Waited(now) < 4500) break;
        test::SavePictureOfScreen(hand_, "Lessons-Frames");
        Advance(Watching, now);
        break;
      case Watching:
        if (Waited(now) < 12000) break;
        test::SavePictureOfScreen(hand_, "Lessons-Panel");
        Advance(WatchingOn, now);
        break;
      case WatchingOn:
        if (Waited(now) < 12000 && !ListIsBack()) break;
        Advance(WaitForEnd, now);
        break;
      case WaitForEnd:
        if (!ListIsBack()) break;
        watchedMs = now - started_;
        endedWithMessage = ScriptedAnswersLeft() == 0;
        hand_.Key(XK_Escape);
        Advance(WaitForMainScreen, now);
        break;
      case WaitForMainScreen:
        if (!TheControlPanel().IsShown() || Waited(now) < 500) break;
        mainScreenBack = true;
        if (auto shown = hand_.Grab(); shown != nullptr) {
          panelDrawn = ColoursIn(*shown, TheControlPanel().Bounds()) > 4;
          test::SavePicture(*shown, "Lessons-After");
        }
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // The lesson has ended: its "End of Lesson" was answered and the list is up again.
  static bool ListIsBack() {
    const Chooser* list = dynamic_cast<Chooser*>(FocusIactor);
    return list != nullptr && list->rowHeight > 0 && LastShownBox().text == "End of Lesson";
  }

  const Hand& hand_;
  test::WayToToolsCommand way_{kLessonsCode};
  std::uint32_t started_ = 0;
};

// The lesson without a sound output: what the screen shows a moment after
// it began, then Escape ends it and the list.
enum SoundlessStep { ChooseLessonsAgain, PickTheLesson, LookAtTheStart, WaitForTheList, Leave, Quit2, Done2 };

class SoundlessUser final : public test::PacedUser<SoundlessStep> {
 public:
  explicit SoundlessUser(const Hand& hand) : PacedUser(ChooseLessonsAgain, Quit2, Done2), hand_(hand) {}
  std::size_t colours = 0;      // in the lesson area: a caption, not a black screen
  std::size_t noteColours = 0;  // right above it: the note
  std::string boxSeen;          // a box shown since the lesson began

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ChooseLessonsAgain:
        if (Walked(way_.Go(hand_, now), now)) Advance(PickTheLesson, now);
        break;
      case PickTheLesson: {
        const Chooser* list = test::ShownLessonList(Waited(now));
        if (list == nullptr) break;
        ClearScriptedAnswers();
        ScriptAnswers({0});  // "End of Lesson"
        shownBefore_ = LastShownBox().text;
        test::ClickListRow(hand_, *list, 0);
        Advance(LookAtTheStart, now);
        break;
      }
      case LookAtTheStart: {
        if (LastShownBox().text != shownBefore_) boxSeen = LastShownBox().text;
        if (dynamic_cast<Chooser*>(FocusIactor) != nullptr || Waited(now) < 1500) break;
        const auto shown = hand_.Grab();
        if (shown == nullptr) break;
        const Rect area = PlaceTeacher(shown->Height(), shown->Width(), {}, {}, 0, {}).area;
        colours = ColoursIn(*shown, area);
        noteColours = ColoursIn(*shown, MakeRect(area.top - 24, area.left + area.width / 2, 24, area.width / 2));
        test::SavePicture(*shown, "Lessons-WithoutSound");
        hand_.Key(XK_Escape);
        Advance(WaitForTheList, now);
        break;
      }
      case WaitForTheList: {
        const Chooser* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) break;
        hand_.Key(XK_Escape);
        Advance(Leave, now);
        break;
      }
      case Leave:
        if (!Settled(TheControlPanel().IsShown())) break;
        Advance(Quit2, now);
        break;
      default: break;
    }
  }

  const Hand& hand_;
  test::WayToToolsCommand way_{kLessonsCode};
  std::string shownBefore_;
};

#endif

class LessonsOnX11 : public test::HandOnX11 {
 protected:
  // The shipped lessons in the program folder, the settings and the song of
  // a run: the song's path.
  static fs::path ReadyTheLessons() {
    fs::copy(Shipped(), Lessons(), fs::copy_options::recursive);
    // The Teacher wants a few megabytes above the objects for the lesson's
    // pictures and sounds.
    test::WriteUserSettings("GrafXFolder=Skins\\Default\r\nRamUsage=64000\r\n");
    const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
    fs::create_directories(songs);
    const fs::path song = songs / "Lessons.Vlt";
    test::WriteSongAtStart(song);
    return song;
  }
  static fs::path Shipped() { return fs::path(VELTO_APP_DIR) / "Lessons"; }
  static fs::path Lessons() { return fs::path(std::getenv("VELTO_HOME")) / "Lessons"; }
};

TEST_F(LessonsOnX11, TheShippedLessonPlaysFromTheToolsMenuToItsEnd) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  const fs::path song = ReadyTheLessons();
  const std::int32_t length = LessonLength(Lessons() / "Welcome.Lsn");
  ASSERT_GT(length, 10000) << "the build makes the lesson " << Shipped();
  LessonUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.listed, std::vector<std::string>{"Welcome"});
  EXPECT_TRUE(user.endedWithMessage);
  EXPECT_GE(user.watchedMs, static_cast<std::uint32_t>(length)) << "the lesson played to its end step";
  EXPECT_TRUE(user.mainScreenBack);
  EXPECT_TRUE(user.panelDrawn) << "the main windows are drawn again when the Teacher closes";
#endif
}

TEST_F(LessonsOnX11, WithoutASoundOutputTheLessonShowsItsCaptionsAndSaysSoWithoutStopping) {
#if VELTO_HAVE_XTEST
  const fs::path song = ReadyTheLessons();
  ::setenv("SDL_AUDIODRIVER", "velto-no-such-driver", 1);  // no sound output opens
  SoundlessUser user(TheHand());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done2);
  EXPECT_EQ(user.boxSeen, "") << "no box stops the lesson";
  EXPECT_GT(user.colours, 16u) << "the lesson area shows the first caption, not a black screen";
  EXPECT_GT(user.noteColours, 2u) << "the lesson says it plays without sound";
#endif
}

}  // namespace
}  // namespace velto::lessons_x11
