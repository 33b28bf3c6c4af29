// The MIDI Players window as a user works it, on a virtual X server of the
// test's own: the System menu's "MIDI Players", "New" with a name typed
// into the "New MIDI Player(s)" dialog, then the new row clicked, "Edit",
// the name typed over in the "MIDI Player" dialog and Return; the list shows
// the new name, and the players file keeps it. Pictures of both windows go
// to the build's pictures folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/dialogs/ListDialog.h"
#include "controls/updaters/FramedUpdate.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiPlayerTable.h"
#include "shell/panel/ControlPanel.h"
#include "shell/UserFuncMenus.h"
#include "support/FileText.h"

#include "PacedUser.h"
#include "DialogLookup.h"
#include "HandOnX11.h"

namespace velto::midi_players_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using test::ButtonWithCode;
using test::FieldLabelled;

// The MIDI Players window when it is in front and takes input.
ListDialog* PlayersWindow() {
  Frame* frame = test::DialogTitled("MIDI Players");
  return frame != nullptr && frame->enableCount > 0 ? dynamic_cast<ListDialog*>(frame) : nullptr;
}

// The option dialog in front (the MIDI Player dialog has no title) once
// its first field has the focus.
FramedUpdate* FrontDialog() {
  auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
  return dialog != nullptr && dialog->fieldCount > 0 && FocusIactor == &dialog->fields[0] ? dialog : nullptr;
}

std::vector<std::string> RowTexts(Chooser& list) {
  std::vector<std::string> texts;
  ChooserEntry entry;
  for (bool more = NextChooserEntry(list, '1', entry); more; more = NextChooserEntry(list, 'N', entry)) {
    texts.emplace_back(entry.text.data());
  }
  return texts;
}

std::int32_t RowOf(Chooser& list, const std::string& text) {
  const std::vector<std::string> rows = RowTexts(list);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == text) return static_cast<std::int32_t>(i);
  }
  return -1;
}

enum PlayersStep {
  WaitForScreen, OpenSystemMenu, ChooseMidiPlayers, PressNew, NameNewPlayer, ClickNewRow, PressEdit, Rename,
  CloseWindow, Quit, Done
};

class User final : public test::PacedUser<PlayersStep> {
 public:
  explicit User(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}

  std::vector<std::string> rowsAfterNew, rowsAfterEdit;
  std::string nameShown;
  std::vector<std::string> labels;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        Advance(OpenSystemMenu, now);
        break;
      case OpenSystemMenu:
        test::ClickPanelElement(hand_, kPanelSystemMenu);
        Advance(ChooseMidiPlayers, now);
        break;
      case ChooseMidiPlayers: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr) break;
        test::ClickListRow(hand_, *list, test::MenuRowOf(kSystemGroup, kMidiPlayersCode));
        Advance(PressNew, now);
        break;
      }
      case PressNew: {
        ListDialog* window = PlayersWindow();
        if (window == nullptr || Waited(now) < 300) break;
        test::ClickCentre(hand_, *ButtonWithCode(window, MakeCode("NEW")));
        Advance(NameNewPlayer, now);
        break;
      }
      case NameNewPlayer: {
        if (FrontDialog() == nullptr || test::DialogTitled("New MIDI Player(s)") == nullptr || Waited(now) < 300) break;
        TypeName("Bass");
        hand_.Key(XK_Return);
        Advance(ClickNewRow, now);
        break;
      }
      case ClickNewRow: {
        ListDialog* window = PlayersWindow();
        if (window == nullptr || RowOf(window->list, "Bass") < 0 || Waited(now) < 300) break;
        rowsAfterNew = RowTexts(window->list);
        test::ClickListRow(hand_, window->list, RowOf(window->list, "Bass"));
        Advance(PressEdit, now);
        break;
      }
      case PressEdit: {
        ListDialog* window = PlayersWindow();
        ChooserEntry current;
        if (window == nullptr || !GetCurrentChooserEntry(window->list, current) ||
            std::string(current.text.data()) != "Bass" || Waited(now) < 300) {
          break;
        }
        test::SavePictureOfScreen(hand_, "MidiPlayers-Window");
        test::ClickCentre(hand_, *ButtonWithCode(window, MakeCode("UPD")));
        Advance(Rename, now);
        break;
      }
      case Rename: {
        FramedUpdate* dialog = FrontDialog();
        if (dialog == nullptr || dialog->frameTitle[0] != '\0' || Waited(now) < 300) break;
        nameShown = test::ValueText(*FieldLabelled(dialog, "Name"));
        nameShown.erase(nameShown.find_last_not_of(' ') + 1);  // the focused field pads its text
        for (std::int32_t i = 0; i < dialog->fieldCount; ++i) labels.emplace_back(dialog->fields[static_cast<std::size_t>(i)].label);
        test::SavePictureOfScreen(hand_, "MidiPlayers-MidiPlayerDialog");
        // Home empties the name: Shift, let go in the quick "Bass", must not
        // still count as held.
        hand_.Key(XK_Home);
        TypeName("Organ");
        hand_.Key(XK_Return);
        Advance(CloseWindow, now);
        break;
      }
      case CloseWindow: {
        ListDialog* window = PlayersWindow();
        if (window == nullptr || RowOf(window->list, "Organ") < 0 || Waited(now) < 300) break;
        rowsAfterEdit = RowTexts(window->list);
        test::SavePictureOfScreen(hand_, "MidiPlayers-Renamed");
        test::ClickCentre(hand_, *ButtonWithCode(window, kOkButtonCode));
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }
  // Capitals with Shift, as a hand types them.
  void TypeName(const std::string& name) const {
    for (const char c : name) {
      if (c >= 'A' && c <= 'Z') {
        hand_.ShiftedKey(XK_a + static_cast<unsigned long>(c - 'A'));
      } else {
        hand_.Key(static_cast<unsigned char>(c));
      }
    }
  }
  // The windows go before the program quits.
  bool ReadyToQuit() const override { return test::DialogTitled("MIDI Players") == nullptr; }

  const test::XView& hand_;
};

#endif

class MidiPlayersOnX11 : public test::HandOnX11 {};

TEST_F(MidiPlayersOnX11, TheUserMakesAPlayerAndRenamesItThroughTheMidiPlayerDialog) {
#if VELTO_HAVE_XTEST
  const fs::path song = fs::path(std::getenv("HOME")) / "Song.Vlt";
  User user(TheHand());
  EXPECT_EQ(test::RunProgramWithUser(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.nameShown, "Bass") << "the dialog edits the player of the row clicked";
  EXPECT_EQ(user.labels, (std::vector<std::string>{"Name", "Output Port", "Output Channel", "Transpose", "Velocity",
                                                   "Notes", "Poly Pressure", "Program Changes", "After Touch",
                                                   "Pitch Bend", "XProgramList"}));
  std::vector<std::string> expected = user.rowsAfterNew;
  for (std::string& row : expected) {
    if (row == "Bass") row = "Organ";
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(user.rowsAfterEdit, expected) << "the list shows the new name in its place";
  const std::string players = test::ReadFileText(test::UserSettingsFolder() / "Midiplayers.Set");
  EXPECT_NE(players.find("Organ"), std::string::npos) << "the players file keeps the new name";
  EXPECT_EQ(players.find("Bass"), std::string::npos);
#endif
}

}  // namespace
}  // namespace velto::midi_players_x11
