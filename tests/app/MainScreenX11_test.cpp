// The main screen as a user meets it, on a virtual X server of the test's
// own: the program starts with a song named on the command line and shows
// the control panel between the two frames; the user clicks Play through
// the X server, sees the position move while a JACK client counts the
// notes, clicks Play again to stop, opens the project pop-up, saves the
// song under a new name through the file dialog, and quits. Pictures of the
// screen as the X server shows it go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/filechooser/FileChooser.h"
#include "MidiListener.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/Updater.h"
#include "files/FilesSeams.h"
#include "gui/skin/BmpFile.h"
#include "gui/canvas/Canvas.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputWatch.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/Path.h"
#include "model/base/UserFuncCodes.h"
#include "platform/window/Display.h"
#include "platform/window/MainWindow.h"
#include "realtime/player/Player.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/run/Skins.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"

#include "XView.h"
#include "DialogLookup.h"
#include "PacedUser.h"
#include "HandOnX11.h"

namespace velto::main_screen_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using test::SavePicture;
using test::XView;

constexpr std::uint32_t kPatienceMs = 30000;
// A click the program did not see (a busy machine, a pop-up still closing)
// is clicked again after this long.
constexpr std::uint32_t kClickAgainMs = 4000;
constexpr int kMostSkinChoices = 3;

// A sum of the pixels of a rectangle: tells whether a readout changed.
std::uint64_t Signature(const Canvas& canvas, const Rect& r) {
  std::uint64_t sum = 0;
  for (std::int32_t y = r.top; y < r.top + r.height; ++y) {
    for (std::int32_t x = r.left; x < r.left + r.width; ++x) sum = sum * 31 + canvas.ColourAt(y, x);
  }
  return sum;
}

// A panel element on the screen (client coordinates).
Rect ElementOnScreen(int element) {
  const Rect panel = TheControlPanel().Bounds();
  Rect r = ControlPanelElementRect(element);
  r.top = static_cast<std::int16_t>(r.top + panel.top);
  r.left = static_cast<std::int16_t>(r.left + panel.left);
  return r;
}

void ClickElement(const XView& view, int element) {
  const Rect r = ElementOnScreen(element);
  view.Click(r.top + r.height / 2, r.left + r.width / 2);
}

// The user's hand, acting whenever the program looks at its input (also
// while a pop-up or a dialog runs its own loop): each step waits for what
// it needs, then clicks.
class XUser final {
 public:
  enum Step {
    WaitForScreen,
    StartPlaying,
    Playing,
    Stopping,
    OpenProjectMenu,
    WaitForFile,
    OpenSystemMenu,
    ChooseSkins,
    ClickPreview,
    ClickOk,
    WaitForSkin,
    BrokenSkin,
    Quit,
    Done
  };

  XUser(const XView& view, fs::path savedAs) : view_(view), savedAs_(std::move(savedAs)) {}

  Step step = WaitForScreen;
  bool gaveUp = false;
  Step gaveUpAt = Done;
  bool positionMoved = false;
  bool sawPlaying = false;
  bool sawPopUp = false;
  bool sawMissingPlayer = false;
  int skinSwitches = 0;
  int skinChoices = 0;
  std::string seenAtGivingUp;
  bool brokenSkinRolledBack = false;

  void Look() {
    if (step == Done || busy_) return;
    const std::uint32_t now = TickCount();
    const std::uint32_t sinceLastLook = now - lastLook_;
    if (sinceLastLook < 50) return;
    lastLook_ = now;
    // A long gap between looks was the program's (starting, or a slow
    // machine), not the user's wait: the step's patience starts again.
    if (since_ != 0 && sinceLastLook > test::kBusyGapMs) since_ = now;
    busy_ = true;
    Act(now);
    busy_ = false;
  }

 private:
  void Act(std::uint32_t now) {
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs && step != Quit) {
      GiveUp();
      return;
    }
    switch (step) {
      case WaitForScreen:
        // The song was written before MIDI player 0 existed and names it
        // without a name: the program asks where that player went, and OK
        // keeps player 0.
        if (test::ConfirmMissingMidiPlayer(view_, now, lastClick_)) {
          if (!sawMissingPlayer) SavePictureOfScreen("MainScreen-MidiPlayerNotFound");
          sawMissingPlayer = true;
          break;
        }
        // Once the project is current and the screen had time to show it.
        if (!test::MainScreenIsUp() || now - since_ < 500) break;
        if (auto shown = view_.Grab(); shown != nullptr) {
          SavePicture(*shown, "MainScreen-Default");
          position_ = Signature(*shown, ElementOnScreen(kPanelAbsolutePosition));
        }
        Advance(StartPlaying, now);
        break;
      case StartPlaying:
        ClickElement(view_, kPanelPlay);
        Advance(Playing, now);
        break;
      case Playing:
        if (IsPlaying()) sawPlaying = true;
        if (!sawPlaying && now - since_ > kClickAgainMs) {
          Advance(StartPlaying, now);
          break;
        }
        // The screen is looked at until the position moves, not after.
        if (auto shown = positionMoved ? nullptr : view_.Grab(); shown != nullptr) {
          positionMoved = Signature(*shown, ElementOnScreen(kPanelAbsolutePosition)) != position_;
          if (positionMoved) SavePicture(*shown, "MainScreen-Playing");
        }
        if (!positionMoved || test::NoteOnsArrived().load() < 4) break;
        ClickElement(view_, kPanelPlay);
        Advance(Stopping, now);
        break;
      case Stopping:
        if (IsPlaying()) {
          if (now - since_ > kClickAgainMs) Advance(Playing, now);
          break;
        }
        ClickElement(view_, kPanelProject);
        Advance(OpenProjectMenu, now);
        break;
      case OpenProjectMenu: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) {
          if (now - since_ > kClickAgainMs) Advance(Stopping, now);
          break;
        }
        sawPopUp = true;
        if (auto shown = view_.Grab(); shown != nullptr) SavePicture(*shown, "MainScreen-ProjectMenu");
        // "Save Project as ..." is the sixth row, after the separator.
        ClickRow(*list, 5);
        Advance(WaitForFile, now);
        break;
      }
      case WaitForFile:
        if (!fs::exists(savedAs_)) break;
        Advance(OpenSystemMenu, now);
        break;
      // The System menu's "Skins": the chooser, a click on the preview
      // shows the next skin, OK switches to it; twice, there and back.
      case OpenSystemMenu:
        ClickElement(view_, kPanelSystemMenu);
        Advance(ChooseSkins, now);
        break;
      case ChooseSkins: {
        auto* list = dynamic_cast<Chooser*>(FocusIactor);
        if (list == nullptr || list->rowHeight <= 0) {
          if (now - since_ > kClickAgainMs) Advance(OpenSystemMenu, now);
          break;
        }
        if (skinSwitches == 0) SavePictureOfScreen("MainScreen-SystemMenu");
        ClickRow(*list, RowOf(kSystemGroup, kSkinsCode));
        Advance(ClickPreview, now);
        break;
      }
      case ClickPreview: {
        Frame* chooser = AsFrame(TopLevelList);
        if (chooser == nullptr || std::string(chooser->frameTitle.data()) != "Skin Chooser") {
          // The menu still open: its row was not clicked.
          if (now - since_ > kClickAgainMs && dynamic_cast<Chooser*>(FocusIactor) != nullptr) {
            Advance(ChooseSkins, now);
          }
          break;
        }
        if (ChosenSkin(*chooser) != WantedSkin()) {
          if (skinSwitches == 0 && !sawChooser_) SavePictureOfScreen("SkinChooser-Default");
          sawChooser_ = true;
          const Rect b = chooser->Bounds();
          view_.Click(b.top + chooser->clientOffsetY + 100, b.left + chooser->clientOffsetX + 100);
        }
        Advance(ClickOk, now);
        break;
      }
      // OK only once the chooser shows the wanted skin: a click on the
      // preview that the program has not seen yet would otherwise close the
      // chooser on the skin it showed first.
      case ClickOk: {
        Frame* chooser = AsFrame(TopLevelList);
        if (chooser == nullptr || std::string(chooser->frameTitle.data()) != "Skin Chooser") break;
        if (ChosenSkin(*chooser) != WantedSkin()) {
          if (now - since_ > kClickAgainMs) Advance(ClickPreview, now);
          break;
        }
        if (skinSwitches == 0) SavePictureOfScreen("SkinChooser-Next");
        const Button* ok = FindButton(chooser, static_cast<std::int32_t>(kOkButtonCode));
        if (ok == nullptr) break;
        const Rect b = ok->Bounds();
        view_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForSkin, now);
        break;
      }
      case WaitForSkin: {
        const std::string wanted = "Skins\\" + WantedSkin();
        if (GrafXFolder != wanted || !TheControlPanel().built || now - since_ < 500) {
          // The chooser still open: its OK was not clicked.
          const Frame* chooser = AsFrame(TopLevelList);
          const bool chooserOpen = chooser != nullptr && std::string(chooser->frameTitle.data()) == "Skin Chooser";
          if (now - since_ > kClickAgainMs && chooserOpen) {
            Advance(ClickOk, now);
          } else if (now - since_ > kClickAgainMs && !chooserOpen && TheControlPanel().built &&
                     skinChoices < kMostSkinChoices) {
            // The chooser closed on the skin it showed first: the click on
            // its preview was not seen. Choose again.
            ++skinChoices;
            Advance(OpenSystemMenu, now);
          }
          break;
        }
        ++skinSwitches;
        sawChooser_ = false;
        SavePictureOfScreen(skinSwitches == 1 ? "MainScreen-Light" : "MainScreen-DefaultAgain");
        Advance(skinSwitches == 1 ? OpenSystemMenu : BrokenSkin, now);
        break;
      }
      // A skin whose graphics do not load: the previous one comes back.
      case BrokenSkin:
        ScriptAnswers({0, 0, 0, 0, 0, 0, 0, 0});
        brokenSkinRolledBack = !SwitchSkinTo("Broken") && std::string(GrafXFolder) == "Skins\\Default" &&
                               TheControlPanel().built && SoundFrame().IsOpen();
        ClearScriptedAnswers();
        Advance(Quit, now);
        break;
      case Quit:
        step = Done;
        test::QuitWithoutSave();
        break;
      default: break;
    }
  }

  // The program is asked to stop as a stop signal would: a box the user
  // does not know (a message the machine's load brought) then ends as
  // Cancel instead of waiting for a click no one gives.
  void GiveUp() {
    gaveUp = true;
    gaveUpAt = step;
    std::string screen;
    endWatch_ = test::GiveUpOnTheRun(step, screen);
    seenAtGivingUp = std::string("skin ") + GrafXFolder + ", playing " + (sawPlaying ? "seen" : "not seen") +
                     ", position " + (positionMoved ? "moved" : "still") + ", " + screen;
    step = Done;
  }

  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  void SavePictureOfScreen(const std::string& name) const {
    if (auto shown = view_.Grab(); shown != nullptr) SavePicture(*shown, name);
  }
  // Clicks the middle of a row of a pop-up list.
  void ClickRow(const Chooser& list, std::int32_t row) const {
    const Rect r = list.Bounds();
    view_.Click(r.top + 2 + row * list.rowHeight + list.rowHeight / 2, r.left + r.width / 2);
  }
  // There to the light skin, then back.
  std::string WantedSkin() const { return skinSwitches == 0 ? "Light" : "Default"; }
  // The skin the chooser's list shows.
  static std::string ChosenSkin(const Frame& chooser) {
    for (const Iactor* child = chooser.firstChild; child != nullptr; child = child->nextSibling) {
      const auto* list = dynamic_cast<const Updater*>(child);
      if (list == nullptr || list->variable == nullptr || list->listTexts == nullptr) continue;
      const std::int32_t chosen = *static_cast<const std::int32_t*>(list->variable);
      if (chosen < 0) return "";
      return static_cast<const char*>(list->listTexts) + static_cast<std::size_t>(chosen) * kSkinNameSize;
    }
    return "";
  }
  static std::int32_t RowOf(int group, FourCC code) {
    const auto rows = UserFuncGroups()[static_cast<std::size_t>(group)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].code == code) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  static const Button* FindButton(const Iactor* root, std::int32_t code) {
    for (const Iactor* child = root->firstChild; child != nullptr; child = child->nextSibling) {
      if (const auto* button = dynamic_cast<const Button*>(child); button != nullptr && button->code == code) {
        return button;
      }
      if (const Button* inner = FindButton(child, code)) return inner;
    }
    return nullptr;
  }

  const XView& view_;
  fs::path savedAs_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
  bool sawChooser_ = false;
  std::uint32_t lastClick_ = 0;
  std::uint64_t position_ = 0;
  std::unique_ptr<test::EndAfterGivingUp> endWatch_;
};

XUser*& TheUser() {
  static XUser* user = nullptr;
  return user;
}

#endif

class MainScreenOnX11 : public test::HandOnX11 {
 protected:
  void SetUp() override {
    HandOnX11::SetUp();
    const fs::path home = std::getenv("VELTO_HOME");
    // The light skin beside the default one, and a copy without fonts that
    // cannot load.
    for (const char* skin : {"Light", "Broken"}) {
      fs::copy(fs::path(VELTO_DEFAULT_SKIN_DIR).parent_path() / (std::string(skin) == "Light" ? "Light" : "Default"),
               home / "Skins" / skin, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Not offered by the chooser (no settings of its own); switched to directly.
    fs::remove(home / "Skins" / "Broken" / "LargeFont.Vft");
    fs::remove(home / "Skins" / "Broken" / "Interface.Set");
  }
};

TEST_F(MainScreenOnX11, PlayStopAndSaveAsWithTheMouseThroughTheXServer) {
#if VELTO_HAVE_XTEST
  const XView& view = TheHand();

  const test::MidiListener listener(test::CountNoteOns);
  ASSERT_EQ(listener.Problem(), "");
  test::WriteUserSettings(listener.Settings() + "GrafXFolder=Skins\\Default\r\n");
  test::NoteOnsArrived().store(0);

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  static fs::path song, savedAs;
  song = songs / "First.Vlt";
  savedAs = songs / "Second.Vlt";
  XUser user(view, savedAs);
  TheUser() = &user;
  // The last module to start writes the song.
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    return OutcomeOf(phase != kPhaseHot || test::WriteEighthsSong(song));
  }, nullptr);
  // The user looks at the screen whenever the program reads its input.
  TheInputWatch().pumped = [] {
    if (TheUser() != nullptr) TheUser()->Look();
  };
  // The file dialog of "Save Project as ..." answers with the new name.
  ScriptFileChoices({test::ProgramPathOf(savedAs)});

  // The default players are named after the port, whose name is long.
  ScriptAnswers({0});  // "Some MIDI port names are too long" -> Auto Rename
  const int status = test::RunProgramWith(song);
  TheUser() = nullptr;
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(user.gaveUp) << "gave up at step " << user.gaveUpAt << ", " << test::NoteOnsArrived().load()
                            << " notes, " << user.seenAtGivingUp;
  EXPECT_EQ(user.step, XUser::Done);
  EXPECT_TRUE(user.sawPlaying);
  EXPECT_TRUE(user.positionMoved);
  EXPECT_TRUE(user.sawPopUp);
  EXPECT_TRUE(user.sawMissingPlayer) << "the song's unnamed player was asked for";
  EXPECT_EQ(user.skinSwitches, 2);
  EXPECT_TRUE(user.brokenSkinRolledBack);
  EXPECT_GE(test::NoteOnsArrived().load(), 4);
  ASSERT_TRUE(fs::exists(savedAs));
  EXPECT_EQ(test::ReadFileText(savedAs).substr(0, 8), "VLT!SONG");
#endif
}

}  // namespace
}  // namespace velto::main_screen_x11
