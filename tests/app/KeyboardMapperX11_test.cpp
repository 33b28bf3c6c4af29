// The Keyboard Mapper and the MIDI Mixing Desk as a user meets them, on a
// virtual X server of the test's own with a JACK server and a second MIDI
// client: the song sends its MIDI input to the KeyMap Player. The user opens
// "Keyboard Mapper" from the Tools menu, Control-clicks the Sequence cell of
// key 12 for a new sequence, chooses Options "Assign Chord" and plays a
// chord on the client, which the key's sequence takes. The user starts the
// song, and the client's key 12 now sends the chord's three notes back to
// the client. Then the user Control-clicks the Sound Frame's mixing desk
// button, which opens the MIDI Mixing Desk, and drags its "Main-Volume"
// fader down: the client receives controller 7. A click on the fader's
// label offers "Assign MIDI Controller"; the dialog listens, and the
// client's controller 20 fills it in; after OK the client's controller 20
// moves the fader and goes out as controller 7. Pictures of the screen go
// to the build's pictures folder.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/ControlBasics.h"
#include "editors/keymapper/KeyboardMapper.h"
#include "editors/mididesk/MidiMixingDesk.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/JackServer.h"
#include "realtime/MidiFake.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/player/Player.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::keyboard_mapper_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr int kPeerSlot = 7;
constexpr std::int32_t kMappedKey = 12;
constexpr std::array<std::uint8_t, 3> kChord{72, 76, 79};

// What the client received (written on JACK's thread).
std::atomic<int>& ChordNotesArrived() {
  static std::atomic<int> count{0};
  return count;
}
std::atomic<int>& VolumesArrived() {
  static std::atomic<int> count{0};
  return count;
}
void PeerInput(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  const std::uint8_t kind = MidiWordByte(word, 0) & 0xF0;
  if (kind == 0x90 && MidiWordByte(word, 2) != 0) {
    for (const std::uint8_t key : kChord) {
      if (MidiWordByte(word, 1) == key) ChordNotesArrived().fetch_add(1);
    }
  }
  if (kind == 0xB0 && MidiWordByte(word, 1) == 7) VolumesArrived().fetch_add(1);
}
void PeerSends(std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
  platform::HostMidiSystem().SendShort(kPeerSlot, MidiWord(status, key, velocity));
}

// The song's MIDI input plays the Keyboard Mapper.
bool WriteKeyMapSong(const fs::path& path) {
  return test::WriteEighthsSong(path, [](Composition& song) { song.owner->midiInputPlayer = KeyMapPlayerId; });
}

Part* MappedPart() {
  Project* project = CurrentProject();
  return project != nullptr ? &project->keyMapParts[kMappedKey] : nullptr;
}
std::int32_t EventCount(const Sequence* sequence) {
  std::int32_t count = 0;
  for (const Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr; e = e->Next()) ++count;
  return count;
}

enum Step { WaitForScreen, OpenToolsMenu, ChooseMapper, WaitForMapper, WaitForSequence, ChooseOptions,
            ChooseAssignChord, PlayChord, WaitForChord, StartSong, PressKey, WaitForNotes, OpenDesk, WaitForDesk,
            DragFader, ReleaseFader, WaitForVolume, ChooseAssign, WaitForAssignDialog, WaitForLearnt,
            WaitForAssignment, Quit, Done };

constexpr std::uint8_t kLearntController = 20;

class User final : public test::PacedUser<Step> {
 public:
  explicit User(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
  std::string sequenceName;
  std::int32_t recorded = 0;
  std::int32_t volume = -1;
  std::vector<std::string> labelMenu;
  std::string learntController;  // what the dialog's Controller field showed after listening
  std::int32_t assignedVolume = -1;

 private:
  void ClickCell(std::int32_t key, std::int32_t column) const {
    const KeyboardMapperWindow& w = TheKeyboardMapper();
    const Rect cell = KeyMapperCell(w, key, column);
    hand_.Click(ClientOriginY(w) + cell.top + cell.height / 2, ClientOriginX(w) + cell.left + cell.width / 2);
  }

  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (test::ConfirmMissingMidiPlayer(hand_, now, lastClick_)) break;
        if (!test::MainScreenIsUp() || Waited(now) < 500) break;
        Advance(OpenToolsMenu, now);
        break;
      case OpenToolsMenu:
        test::ClickPanelElement(hand_, kPanelToolsMenu);
        Advance(ChooseMapper, now);
        break;
      case ChooseMapper: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || Waited(now) < 200) break;
        test::ClickListRow(hand_, *list, test::MenuRowOf(kToolsGroup, kKeyboardMapperCode));
        Advance(WaitForMapper, now);
        break;
      }
      case WaitForMapper:
        if (!TheKeyboardMapper().IsShown() || Waited(now) < 500) break;
        test::SavePictureOfScreen(hand_, "KeyboardMapper-Opened");
        hand_.Control(true);
        ClickCell(kMappedKey, kMapSequenceColumn);
        hand_.Control(false);
        Advance(WaitForSequence, now);
        break;
      case WaitForSequence:
        if (MappedPart() == nullptr || MappedPart()->sequence == nullptr || Waited(now) < 300) break;
        sequenceName = MappedPart()->sequence->name;
        Advance(ChooseOptions, now);
        break;
      case ChooseOptions:
        test::ClickCentre(hand_, TheKeyboardMapper().buttons[0]);
        Advance(ChooseAssignChord, now);
        break;
      case ChooseAssignChord: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || Waited(now) < 200) break;
        test::ClickListRow(hand_, *list, 0);
        Advance(PlayChord, now);
        break;
      }
      case PlayChord:
        // The window listens once the pop-up has gone.
        if (test::OpenPopUpList() != nullptr || Waited(now) < 1000) break;
        for (const std::uint8_t key : kChord) PeerSends(0x90, key, 90);
        for (const std::uint8_t key : kChord) PeerSends(0x80, key, 0);
        Advance(WaitForChord, now);
        break;
      case WaitForChord:
        recorded = EventCount(MappedPart()->sequence);
        if (recorded < 3 || Waited(now) < 500) break;
        test::SavePictureOfScreen(hand_, "KeyboardMapper-ChordAssigned");
        hand_.Key(XK_Return);  // the mapper closes; the keys play on without it
        Advance(StartSong, now);
        break;
      case StartSong:
        if (TheKeyboardMapper().IsOpen()) break;
        if (IsPlaying()) {
          Advance(PressKey, now);
        } else if (Waited(now) % 2000 < 60) {
          test::ClickPanelElement(hand_, kPanelPlay);
        }
        break;
      case PressKey:
        if (Waited(now) < 300) break;
        ChordNotesArrived().store(0);  // the chord played in was echoed through player 0
        PeerSends(0x90, kMappedKey, 100);
        Advance(WaitForNotes, now);
        break;
      case WaitForNotes:
        if (ChordNotesArrived().load() < 3) break;
        PeerSends(0x80, kMappedKey, 0);
        Advance(OpenDesk, now);
        break;
      case OpenDesk: {
        const Button* button = FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kMixingDeskButtonCode));
        if (button == nullptr || Waited(now) < 300) break;
        const Rect b = button->Bounds();
        hand_.Control(true);
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        hand_.Control(false);
        Advance(WaitForDesk, now);
        break;
      }
      case WaitForDesk: {
        const MidiMixingDesk& desk = TheMidiMixingDesk();
        if (SoundFrameHost().editor != &desk || !desk.IsShown() || Waited(now) < 500) break;
        test::SavePictureOfScreen(hand_, "MidiMixingDesk-Opened");
        const Rect f = desk.faders[1].bodyRect;
        const Rect b = desk.faders[1].Bounds();
        // The thumb stands at the top (127): dragged down by half the track.
        dragX_ = b.left + f.left + f.width / 2;
        dragY_ = b.top + f.top + 8;
        dragTo_ = dragY_ + f.height / 2;
        hand_.MoveTo(dragY_, dragX_);
        hand_.Button(true);
        Advance(DragFader, now);
        break;
      }
      case DragFader:
        if (Waited(now) < 200) break;
        hand_.MoveTo(dragTo_, dragX_);
        Advance(ReleaseFader, now);
        break;
      case ReleaseFader:
        if (Waited(now) < 200) break;
        hand_.Button(false);
        Advance(WaitForVolume, now);
        break;
      case WaitForVolume: {
        const Fader& fader = TheMidiMixingDesk().faders[1];
        volume = fader.value;
        if (VolumesArrived().load() < 1) break;
        test::SavePictureOfScreen(hand_, "MidiMixingDesk-Moved");
        const Rect b = fader.Bounds();
        hand_.Click(b.top + fader.labelRect.top + fader.labelRect.height / 2,
                    b.left + fader.labelRect.left + fader.labelRect.width / 2);
        Advance(ChooseAssign, now);
        break;
      }
      case ChooseAssign: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || Waited(now) < 200) break;
        ChooserEntry entry;
        for (std::int32_t row = 0; GetChooserEntry(*list, row, entry); ++row) labelMenu.emplace_back(entry.text.data());
        test::SavePictureOfScreen(hand_, "MidiMixingDesk-LabelMenu");
        test::ClickListRow(hand_, *list, test::ListRowShowing(*list, "Assign MIDI Controller"));
        Advance(WaitForAssignDialog, now);
        break;
      }
      case WaitForAssignDialog:
        // The dialog listens from its start: the client moves its controller.
        if (test::DialogTitled("Assign MIDI Controller") == nullptr || Waited(now) < 500) break;
        PeerSends(0xB0, kLearntController, 64);
        Advance(WaitForLearnt, now);
        break;
      case WaitForLearnt: {
        Frame* dialog = test::DialogTitled("Assign MIDI Controller");
        Updater* field = dialog != nullptr ? test::FieldLabelled(dialog, "Controller") : nullptr;
        if (field == nullptr || Waited(now) < 300) break;
        learntController = test::ValueText(*field);
        if (learntController != "Control " + std::to_string(kLearntController)) break;
        test::SavePictureOfScreen(hand_, "AssignMidiController-Learnt");
        test::ClickCentre(hand_, *test::ButtonWithCode(dialog, kOkButtonCode));
        Advance(WaitForAssignment, now);
        break;
      }
      case WaitForAssignment:
        if (test::DialogTitled("Assign MIDI Controller") != nullptr || Waited(now) < 300) break;
        if (volumesBefore_ < 0) {
          volumesBefore_ = VolumesArrived().load();
          PeerSends(0xB0, kLearntController, 100);
          break;
        }
        assignedVolume = TheMidiMixingDesk().faders[1].value;
        if (VolumesArrived().load() <= volumesBefore_ || assignedVolume != 100) break;
        test::SavePictureOfScreen(hand_, "MidiMixingDesk-Assigned");
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  std::uint32_t lastClick_ = 0;
  std::int32_t dragX_ = 0, dragY_ = 0, dragTo_ = 0;
  int volumesBefore_ = -1;
};

#endif

class KeyboardMapperOnX11 : public test::HandOnX11 {};

TEST_F(KeyboardMapperOnX11, AChordAssignedToAKeyPlaysFromTheMidiInputAndTheDeskSendsAController) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  platform::MidiSystem& host = platform::HostMidiSystem();
  ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, PeerInput, nullptr, false), platform::kMidiOk);
  ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk);
  ASSERT_EQ(host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice), platform::kMidiOk);
  const std::int32_t out = test::FindDevice(ListMidiOutputs, ":MIDI In 8");
  const std::int32_t in = test::FindDevice(ListMidiInputs, ":MIDI Out 8");
  ASSERT_GE(out, 0);
  ASSERT_GE(in, 0);
  test::WriteUserSettings("MidiOutDevice1=" + std::to_string(out) + "\r\nMidiInDevice1=" + std::to_string(in) +
                          "\r\nGrafXFolder=Skins\\Default\r\n");
  ChordNotesArrived().store(0);
  VolumesArrived().store(0);

  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Keys.Vlt";
  test::WriteSongAtStart(song, WriteKeyMapSong);
  User user(hand);
  ScriptAnswers({0});  // "Some MIDI port names are too long" -> Auto Rename
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  host.CloseInput(kPeerSlot);
  host.CloseOutput(kPeerSlot);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.sequenceName, "Key map C-1");
  EXPECT_EQ(user.recorded, 3) << "the chord's three notes";
  EXPECT_GE(ChordNotesArrived().load(), 3);
  EXPECT_GE(VolumesArrived().load(), 1) << "the fader stood at " << user.volume;
  EXPECT_LT(user.volume, 64) << "dragged down from 127 by half the track";
  EXPECT_EQ(user.labelMenu, (std::vector<std::string>{"Assign MIDI Controller", "Write value into Composition"}));
  EXPECT_EQ(user.learntController, "Control 20") << "the controller moved while the dialog listened";
  EXPECT_EQ(user.assignedVolume, 100) << "the assigned controller moves the fader";
#endif
}

}  // namespace
}  // namespace velto::keyboard_mapper_x11
