// The Info Desk's system list as a user reaches it on a virtual X server of
// the test's own: System -> Info Desk, then F1. "Convert KRZ File(s)" asks
// for the KRZ files (a click on the bank and Return), the destination folder
// (a click on "Out" and OK) and a basic name ("kit" and Return), and writes
// each sample as a WAVE file named after it ("Kit-1.Wav" ...) that sox reads back; "Delete files from Text
// File" asks for the list (a click and Return) and, after Yes, deletes the
// file it names and no other. Pictures of the screen go to the build's
// pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "SoxFiles.h"
#include "controls/dialogs/MessageQuestion.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "files/KrzFileBytes.h"
#include "model/base/UserFuncCodes.h"
#include "shell/developer/FullScreenTool.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "FolderWalk.h"
#include "HandOnX11.h"
#include "ToolsMenuWalk.h"

namespace velto::system_list_x11 {
namespace {

namespace fs = std::filesystem;

// Two mono samples of a bank: 44,099 Hz (a period of 22,676 ns).
const std::vector<std::int16_t> kBankWords{100, -200, 50, 25, 1000, 2000, -4000, 1};
std::vector<std::uint8_t> Bank() { return test::KrzFile({{"One", false, 0, 2}, {"Two", false, 2, 8}}, kBankWords); }

#if VELTO_HAVE_XTEST

using Hand = test::XView;

enum Step {
  WaitForScreen, ChooseInfoDesk, OnDesk, ConvertRow, PickBank, ChooseBank, PickOut, WaitForBasicName, WaitForWaves, ListAgain,
  DeleteRow, PickList, ChooseList, AnswerYes, WaitForDeletion, LeaveDesk, Quit, Done
};

FullScreenFrame* DeskInFront() { return dynamic_cast<FullScreenFrame*>(AsFrame(TopLevelList)); }

class ListUser final : public test::PacedUser<Step> {
 public:
  ListUser(const Hand& hand, fs::path out) : PacedUser(WaitForScreen, Quit, Done), hand_(hand), out_(std::move(out)) {}

  std::vector<std::string> listRows;
  std::string krzTitle;
  std::string destinationTitle;
  std::string basicNameTitle;
  std::string question;

 private:
  void Act(std::uint32_t now) override {
    FileChooser& sounds = TheSoundFileChooser();
    FileChooser& files = TheFileChooser();
    switch (step) {
      case WaitForScreen:
        if (!Settled(test::MainScreenIsUp())) break;
        ClearScriptedAnswers();  // the start's notices are over: the user answers from here
        Advance(ChooseInfoDesk, now);
        break;
      case ChooseInfoDesk:
        if (Walked(way_.Go(hand_, now), now)) Advance(OnDesk, now);
        break;
      case OnDesk:
      case ListAgain:
        if (!Settled(DeskInFront() != nullptr)) break;
        if (step == OnDesk) test::SavePictureOfScreen(hand_, "SystemList-InfoDesk");
        hand_.Key(XK_F1);
        Advance(step == OnDesk ? ConvertRow : DeleteRow, now);
        break;
      case ConvertRow:
      case DeleteRow: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr)) break;
        if (step == ConvertRow) {
          ChooserEntry entry;
          for (std::int32_t row = 0; GetChooserEntry(*list, row, entry); ++row) listRows.emplace_back(entry.text.data());
          test::SavePictureOfScreen(hand_, "SystemList-List");
        }
        const char* row = step == ConvertRow ? "Convert KRZ File(s)" : "Delete files from Text File";
        test::ClickListRow(hand_, *list, test::ListRowShowing(*list, row));
        Advance(step == ConvertRow ? PickBank : PickList, now);
        break;
      }
      case PickBank:
        if (!Walked(toBank_.Go(hand_, sounds), now)) break;
        krzTitle = sounds.frameTitle.data();
        test::SavePictureOfScreen(hand_, "SystemList-KrzFiles");
        test::ClickListRow(hand_, sounds.fileList, test::ListRowShowing(sounds.fileList, "Bank.krz"));
        Advance(ChooseBank, now);
        break;
      case ChooseBank:
        if (!Settled(true)) break;
        hand_.Key(XK_Return);
        Advance(PickOut, now);
        break;
      case PickOut:
        if (sounds.IsShown() || !Walked(toBank_.Go(hand_, files), now)) break;
        destinationTitle = files.frameTitle.data();
        test::SavePictureOfScreen(hand_, "SystemList-Destination");
        test::ClickListRow(hand_, files.fileList, test::ListRowShowing(files.fileList, "Out"));
        test::ClickCentre(hand_, files.bottomButtons[0]);  // OK
        Advance(WaitForBasicName, now);
        break;
      case WaitForBasicName: {
        auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
        if (!Settled(dialog != nullptr && !files.IsShown())) break;
        basicNameTitle = dialog->frameTitle.data();
        test::SavePictureOfScreen(hand_, "SystemList-BasicName");
        for (const char c : std::string("kit")) hand_.Key(static_cast<unsigned long>(c));
        hand_.Key(XK_Return);
        Advance(WaitForWaves, now);
        break;
      }
      case WaitForWaves:
        if (!Settled(fs::exists(out_ / "Kit-2.Wav") && DeskInFront() != nullptr)) break;
        Advance(ListAgain, now);
        break;
      case PickList:
        // The list lies beside the waves.
        if (!Walked(toList_.Go(hand_, files), now)) break;
        test::ClickListRow(hand_, files.fileList, test::ListRowShowing(files.fileList, "Trash.txt"));
        Advance(ChooseList, now);
        break;
      case ChooseList:
        if (!Settled(true)) break;
        hand_.Key(XK_Return);
        Advance(AnswerYes, now);
        break;
      case AnswerYes: {
        auto* box = dynamic_cast<MessageQuestion*>(AsFrame(TopLevelList));
        // A box waits for its answer without resting: it is looked at a while.
        if (box == nullptr || box->buttonCount == 0 || Waited(now) < 300) break;
        question = box->Line(0);
        test::SavePictureOfScreen(hand_, "SystemList-DeleteQuestion");
        test::ClickCentre(hand_, box->buttons[0]);  // Yes
        Advance(WaitForDeletion, now);
        break;
      }
      case WaitForDeletion:
        if (!Settled(!fs::exists(out_ / "Kit-1.Wav") && DeskInFront() != nullptr)) break;
        hand_.Key(XK_q);
        Advance(LeaveDesk, now);
        break;
      case LeaveDesk:
        if (!Settled(DeskInFront() == nullptr)) break;
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  bool ReadyToQuit() const override { return DeskInFront() == nullptr; }

  const Hand& hand_;
  fs::path out_;
  test::WayToSystemCommand way_{kInfoDeskCode};
  test::WayToFolder toBank_{out_.parent_path()};
  test::WayToFolder toList_{out_};
};

#endif

class SystemListOnX11 : public test::HandOnX11 {};

TEST_F(SystemListOnX11, TheInfoDeskListConvertsAKrzBankIntoWaveFilesAndDeletesTheFilesATextFileLists) {
#if VELTO_HAVE_XTEST
  if (!test::HaveSox()) GTEST_SKIP() << "sox is not installed (./setup installs it)";
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  const fs::path out = songs / "Out";
  fs::create_directories(out);
  test::WriteBytes(songs / "Bank.krz", Bank());
  std::ofstream(out / "Trash.txt") << "Kit-1.Wav\r\n";

  ListUser user(TheHand(), out);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, songs / "Eighths.Vlt"), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  EXPECT_EQ(user.listRows, (std::vector<std::string>{"Performance Test", "Show project file version",
                                                     "Edit General Settings", "Edit InterFace Settings",
                                                     "Convert KRZ File(s)", "Delete files from Text File"}));
  EXPECT_EQ(user.krzTitle, "Choose those KRZ Files");
  EXPECT_EQ(user.destinationTitle, "Choose destination folder");
  EXPECT_EQ(user.question, "Delete 1 files listed in Trash.txt ?");
  EXPECT_FALSE(fs::exists(out / "Kit-1.Wav")) << "the listed file is deleted";
  ASSERT_TRUE(fs::exists(out / "Kit-2.Wav")) << "the other sample's file stays";
  EXPECT_TRUE(fs::exists(out / "Trash.txt")) << "the list itself stays";
  EXPECT_EQ(test::SoxInfo(out / "Kit-2.Wav", "-r"), "44099");
  EXPECT_EQ(test::SoxInfo(out / "Kit-2.Wav", "-c"), "1");
  EXPECT_EQ(test::SoxSamples(out / "Kit-2.Wav", songs / "Kit.raw").size(), 6u) << "the second sample's six words";
#endif
}

}  // namespace
}  // namespace velto::system_list_x11
