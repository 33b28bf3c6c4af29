// The Play Room as a user meets it, on a virtual X server of the test's
// own: the program starts with a project of three songs, the user clicks the
// Structure Frame's Play Room button, sees a button a song and clicks the
// third, which becomes the playing composition. Pictures of the screen go
// to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "app/ProgramSeams.h"
#include "arrange/playroom/PlayRoom.h"
#include "gui/events/InputOutlets.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "model/objects/Composition.h"
#include "shell/panel/ControlPanel.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFunctions.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::play_room_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

// A project of the songs "Intro", "Verse" and "Chorus" (kept in name order),
// saved at `path` while the program starts.
bool WriteThreeSongs(const fs::path& path) {
  NewProject(kSongComposition);
  Project* project = CurrentProject();
  if (project == nullptr || CurrentComposition() == nullptr) return false;
  std::snprintf(CurrentComposition()->name, sizeof CurrentComposition()->name, "%s", "Intro");
  UnlinkComposition(CurrentComposition());
  LinkComposition(project, CurrentComposition());
  for (const char* name : {"Verse", "Chorus"}) {
    if (NewComposition(project, kSongComposition, name) == nullptr) return false;
  }
  const bool saved = Succeeded(SaveProject(test::ProgramPathOf(path).c_str()));
  DeleteProject(project);
  SetCurrentProjectPointer(nullptr);
  SetLastProjectFile(nullptr);
  return saved;
}

enum Step { WaitForScreen, OpenRoom, WaitForRoom, WaitForSwitch, Quit, Done };

class RoomUser final : public test::PacedUser<Step> {
 public:
  explicit RoomUser(const Hand& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
  std::string slotName;      // the name on the slot clicked
  std::string switchedTo;    // the current composition after the click
  std::int32_t playingSlot = -1;

 private:
  void Act(std::uint32_t now) override {
    PlayRoom& room = ThePlayRoom();
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        Advance(OpenRoom, now);
        break;
      case OpenRoom: {
        const Button* button = FindBarButton(StructureFrame().windowBar, static_cast<std::int32_t>(kPlayRoomCode));
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForRoom, now);
        break;
      }
      case WaitForRoom: {
        if (StructureFrameHost().editorCode != kPlayRoomCode || !room.IsShown() || Waited(now) < 500) break;
        test::SavePictureOfScreen(hand_, "PlayRoom-Opened");
        // Chorus sorts first, then Intro and Verse: the third slot is Verse.
        const Composition* third = PlayRoomComposition(2);
        if (third != nullptr) slotName = third->name;
        const Rect w = room.Bounds(), box = room.grid.SlotRect(2);
        hand_.Click(w.top + box.top + box.height / 2, w.left + box.left + box.width / 2);
        Advance(WaitForSwitch, now);
        break;
      }
      case WaitForSwitch: {
        if (room.playingSlot != 2 || Waited(now) < 500) break;
        if (const Composition* current = CurrentComposition(); current != nullptr) switchedTo = current->name;
        playingSlot = room.playingSlot;
        test::SavePictureOfScreen(hand_, "PlayRoom-Switched");
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }

  const Hand& hand_;
};

#endif

class PlayRoomOnX11 : public test::HandOnX11 {};

TEST_F(PlayRoomOnX11, ThePlayRoomOpensFromItsFrameButtonAndAClickSwitchesTheComposition) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  RoomUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, songs / "Live.Vlt", WriteThreeSongs), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.slotName, "Verse");
  EXPECT_EQ(user.switchedTo, "Verse") << "the clicked song plays";
  EXPECT_EQ(user.playingSlot, 2);
#endif
}

}  // namespace
}  // namespace velto::play_room_x11
