// Add-A-Sound and the Wave Manager as a user meets them, on a virtual X
// server and a JACK server of the test's own: the program starts on a
// song, the user clicks the Sound Frame's Add-A-Sound button, chooses
// "Add-A-Sound & create Part", picks a 440 Hz WAVE file made by sox in the
// sound-file chooser, hears it with Tab (a second JACK client listens at
// the program's output) and stops it with Tab again, chooses it with
// Return and answers Yes to "Also create a Part for it ?"; the song then
// holds a wave, a patch and a part on it, and playing the song is heard as
// the file's tone. The Tools menu then opens the Wave Manager, whose mark
// column selects the new wave; a click on its name renames it, Options
// makes it external into a folder chosen in the chooser, and OK closes it.
// The song is saved, and the program started again on it finds the wave
// under its new name in its new file. Pictures of the screen go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "platform/audio/JackAudio.h"
#include "realtime/door/Transport.h"
#include "realtime/JackEar.h"
#include "realtime/JackServer.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioDevice.h"
#include "shell/UserFuncMenus.h"
#include "shell/frames/MainFrames.h"
#include "shell/panel/ControlPanel.h"
#include "sound/addasound/AddASound.h"
#include "sound/wavemanager/WaveManager.h"
#include "support/TempFolder.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"

namespace velto::add_a_sound_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

using test::Ear;
using test::ListenToCycle;

// What the ear heard between two looks: level and the tone's period in frames.
struct Stretch {
  std::int64_t frames = 0, crossings = 0;
  double squares = 0.0;
  static Stretch Now(const Ear& ear) {
    return {ear.frames.load(std::memory_order_acquire), ear.crossings.load(), ear.squares.load()};
  }
  double RmsSince(const Stretch& from) const {
    return frames > from.frames ? std::sqrt((squares - from.squares) / static_cast<double>(frames - from.frames)) : 0.0;
  }
  double PeriodSince(const Stretch& from) const {
    return crossings > from.crossings
               ? 2.0 * static_cast<double>(frames - from.frames) / static_cast<double>(crossings - from.crossings)
               : 0.0;
  }
};

// A click on the Sound Frame's Add-A-Sound button; false while it has none.
bool ClickAddASoundButton(const Hand& hand) {
  const Button* button = FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kAddASoundButtonCode));
  if (button == nullptr) return false;
  test::ClickCentre(hand, *button);
  return true;
}

enum Step { WaitForScreen, ClickAddASound, ChooseWay, WaitForChooser, PickFile, Listen, StopListening, ChooseFile,
            WaitForPart, Play, WaitForPlay, StopPlay, OpenTools, ChooseManager, WaitForManager, WaitForMark,
            WaitForNameDialog, WaitForRename, WaitForOptions, WaitForFolderChooser, ChooseFolder, WaitForExternal,
            WaitForClose, SaveSong, Quit, Done };

class SoundUser final : public test::PacedUser<Step> {
 public:
  SoundUser(const Hand& hand, std::string folder, std::string server)
      : PacedUser(WaitForScreen, Quit, Done), hand_(hand), folder_(std::move(folder)), server_(std::move(server)) {}
  ~SoundUser() override { ear_.Close(); }
  bool chooserShown = false;
  bool previewStarted = false;
  bool previewStopped = false;
  bool waveMade = false;
  bool partMade = false;
  bool patchPlayed = false;
  bool earOpen = false;
  double previewRms = 0.0, stoppedRms = 1.0, songRms = 0.0, songPeriod = 0.0;
  bool managerShown = false;
  bool markSet = false;
  bool renamed = false;
  std::string nameSeen;
  bool madeExternal = false;
  bool saved = false;

 private:
  static Patch* NewPatch() {
    for (Patch* p = PatchList(); p != nullptr; p = p->Next()) {
      if (p->wave != nullptr && std::string(p->wave->name) == "Tone") return p;
    }
    return nullptr;
  }
  void Act(std::uint32_t now) override {
    FileChooser& chooser = TheSoundFileChooser();
    switch (step) {
      case WaitForScreen:
        if (!test::MainScreenIsUp() || !AudioOutputDevice().IsDeviceStarted() ||
            Waited(now) < 500) {
          break;
        }
        earOpen = OpenEar();
        // The chooser was last in the folder of the test's sounds.
        StrCopy(folder_.c_str(), chooser.folder.data(), kMaxTextLength);
        Advance(ClickAddASound, now);
        break;
      case ClickAddASound:
        if (!ClickAddASoundButton(hand_)) break;
        Advance(ChooseWay, now);
        break;
      case ChooseWay: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr)) break;
        test::ClickListRow(hand_, *list, 0);  // "Add-A-Sound & create Part"
        Advance(WaitForChooser, now);
        break;
      }
      case WaitForChooser:
        if (!Settled(chooser.IsShown() && chooser.fileList.rowHeight > 0)) break;
        chooserShown = true;
        test::SavePictureOfScreen(hand_, "AddASound-Chooser");
        Advance(PickFile, now);
        break;
      case PickFile:
        test::ClickListRow(hand_, chooser.fileList, RowOf(chooser.fileList, "Tone.wav"));
        Advance(Listen, now);
        break;
      case Listen:
        if (!Settled(true)) break;
        hand_.Key(XK_Tab);
        Advance(StopListening, now);
        break;
      case StopListening:
        if (Waited(now) < 200) break;
        if (Waited(now) < 500) {
          mark_ = Stretch::Now(heard_);
          break;
        }
        previewStarted = PreviewedPatch() != nullptr;
        previewRms = Stretch::Now(heard_).RmsSince(mark_);
        hand_.Key(XK_Tab);  // the same file again: it stops
        Advance(ChooseFile, now);
        break;
      case ChooseFile: {
        // Silence is listened for once the program took the key and stopped
        // the preview (on a busy or single processor that comes late), after
        // the output has played what it held then.
        if (previewStoppedAt_ == 0) {
          if (PreviewedPatch() != nullptr && Waited(now) < 5000) break;
          previewStoppedAt_ = now;
        }
        const std::uint32_t sinceStop = now - previewStoppedAt_;
        if (sinceStop < 300) break;
        if (sinceStop < 600) {
          mark_ = Stretch::Now(heard_);
          break;
        }
        stoppedRms = Stretch::Now(heard_).RmsSince(mark_);
        previewStopped = PreviewedPatch() == nullptr;
        ClearScriptedAnswers();
        ScriptAnswers({0});  // "Also create a Part for it ?": Yes
        hand_.Key(XK_Return);
        Advance(WaitForPart, now);
        break;
      }
      case WaitForPart: {
        Patch* patch = NewPatch();
        const Composition* song = CurrentComposition();
        if (!Settled(patch != nullptr && song != nullptr)) break;
        waveMade = patch->wave->sourcePath[0] != 0;
        for (const Part* part = song->parts; part != nullptr; part = part->Next()) {
          partMade = partMade || PartPlayer(part) == MakePlayerId(kPatchKind, patch->word);
        }
        test::SavePictureOfScreen(hand_, "AddASound-Added");
        Advance(Play, now);
        break;
      }
      case Play:
        test::ClickPanelElement(hand_, kPanelPlay);
        Advance(WaitForPlay, now);
        break;
      case WaitForPlay: {
        // The tone lasts a second from the song's start: heard over 0.2 to 0.7 s.
        if (Waited(now) < 200) break;
        if (Waited(now) < 300) {
          mark_ = Stretch::Now(heard_);
          break;
        }
        if (Waited(now) < 700) break;
        const Stretch heard = Stretch::Now(heard_);
        songRms = heard.RmsSince(mark_);
        songPeriod = heard.PeriodSince(mark_);
        const Patch* patch = NewPatch();
        patchPlayed = patch != nullptr && EngineIsPlaying();
        Advance(StopPlay, now);
        break;
      }
      case StopPlay:
        if (EngineIsPlaying()) test::ClickPanelElement(hand_, kPanelPlay);
        Advance(OpenTools, now);
        break;
      case OpenTools:
        if (!Settled(!EngineIsPlaying())) break;
        test::ClickPanelElement(hand_, kPanelToolsMenu);
        Advance(ChooseManager, now);
        break;
      case ChooseManager: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr)) break;
        test::ClickListRow(hand_, *list, test::MenuRowOf(kToolsGroup, kWaveManagerCode));
        Advance(WaitForManager, now);
        break;
      }
      case WaitForManager: {
        WaveManagerWindow* window = RunningWaveManager();
        if (!Settled(window != nullptr && window->IsShown())) break;
        managerShown = true;
        test::SavePictureOfScreen(hand_, "WaveManager-Opened");
        const Rect b = window->Bounds();
        const WaveManagerLayout& layout = window->layout;
        hand_.Click(b.top + window->clientOffsetY + layout.listTop + layout.rowHeight / 2,
                    b.left + window->clientOffsetX + 4);
        Advance(WaitForMark, now);
        break;
      }
      case WaitForMark: {
        const Wave* first = WaveList();
        if (first == nullptr || !first->IsSelected()) break;
        // Long enough after the program took the last click that the next is
        // no double click: counted from when it was sent, a program that read
        // it late (on a busy machine) took the two as one double click, and
        // the name cell's click never asked for the name.
        if (markSeenAt_ == 0) markSeenAt_ = now;
        if (now - markSeenAt_ < 1000) break;
        markSet = true;
        test::SavePictureOfScreen(hand_, "WaveManager-Marked");
        ClickCell(kWaveNameColumn);
        Advance(WaitForNameDialog, now);
        break;
      }
      case WaitForNameDialog:
        if (!Settled(test::DialogTitled("Wave Name") != nullptr)) break;
        test::SavePictureOfScreen(hand_, "WaveManager-WaveName");
        hand_.Control(true);
        hand_.Key(XK_a);  // the whole name, replaced by what is typed
        hand_.Control(false);
        hand_.ShiftedKey(XK_b);
        for (const unsigned long key : {XK_e, XK_l, XK_l}) hand_.Key(key);
        hand_.Key(XK_Return);
        Advance(WaitForRename, now);
        break;
      case WaitForRename: {
        const Wave* first = WaveList();
        if (first != nullptr) nameSeen = first->name;
        if (!Settled(first != nullptr && std::string(first->name) == "Bell")) break;
        renamed = true;
        test::ClickCentre(hand_, RunningWaveManager()->buttons[0]);  // Options
        Advance(WaitForOptions, now);
        break;
      }
      case WaitForOptions: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr)) break;
        // The folder chooser starts where the sounds are, over their "Out" folder.
        StrCopy(folder_.c_str(), TheSoundFileChooser().folder.data(), kMaxTextLength);
        test::ClickListRow(hand_, *list, 7);  // "Make Selecteds External ..."
        Advance(WaitForFolderChooser, now);
        break;
      }
      case WaitForFolderChooser:
        if (!Settled(TheSoundFileChooser().IsShown())) break;
        test::SavePictureOfScreen(hand_, "WaveManager-DestinationFolder");
        test::ClickListRow(hand_, TheSoundFileChooser().fileList, RowOf(TheSoundFileChooser().fileList, "Out"));
        Advance(ChooseFolder, now);
        break;
      case ChooseFolder:
        if (!Settled(true)) break;
        ClearScriptedAnswers();
        ScriptAnswers({0});  // writing outside the project's folder: Yes
        test::ClickCentre(hand_, TheSoundFileChooser().bottomButtons[0]);  // OK
        Advance(WaitForExternal, now);
        break;
      case WaitForExternal: {
        const Wave* first = WaveList();
        if (!Settled(!TheSoundFileChooser().IsShown() && first != nullptr)) break;
        // Files are written with the type's own extension.
        madeExternal = std::string(first->sourcePath) == folder_ + "\\Out\\Tone.Wav";
        test::SavePictureOfScreen(hand_, "WaveManager-External");
        test::ClickCentre(hand_, RunningWaveManager()->buttons[1]);  // OK
        Advance(WaitForClose, now);
        break;
      }
      case WaitForClose:
        if (RunningWaveManager() != nullptr) break;
        Advance(SaveSong, now);
        break;
      case SaveSong:
        if (!Settled(true)) break;
        ClearScriptedAnswers();
        ScriptAnswers({0, 0});  // "... already exists => Overwrite ?" and any wave question: Yes
        saved = Succeeded(DoUserFunc(kSaveProjectCode));  // Save Project, as the System menu runs it
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  bool ReadyToQuit() const override { return RunningWaveManager() == nullptr && !TheSoundFileChooser().IsShown(); }

  // The row of a list that shows the text (the folders come first).
  static std::int32_t RowOf(Chooser& list, const std::string& text) {
    ChooserEntry entry;
    for (std::int32_t row = 0; GetChooserEntry(list, row, entry); ++row) {
      if (text == entry.text.data()) return row;
    }
    return 0;
  }

  void ClickCell(WaveManagerColumn column) const {
    const WaveManagerWindow& window = *RunningWaveManager();
    const Rect b = window.Bounds();
    const WaveManagerLayout& layout = window.layout;
    hand_.Click(b.top + window.clientOffsetY + layout.listTop + layout.rowHeight / 2,
                b.left + window.clientOffsetX + layout.left[column] + 12);
  }

  // The second client, wired to the program's first output port.
  bool OpenEar() {
    std::string error;
    return ear_.Open(server_, "ear", 0x1, 0, {ListenToCycle}, &heard_, error) && ear_.Activate(false) &&
           ear_.Connect(JackOutputPortName(0), ear_.InputPortName(0));
  }

  const Hand& hand_;
  std::string folder_;
  std::string server_;
  platform::JackAudioClient ear_;
  Ear heard_;
  Stretch mark_;
  std::uint32_t previewStoppedAt_ = 0;
  std::uint32_t markSeenAt_ = 0;  // when the program had taken the click that marks the wave
};

// The program started again on the saved song: what it holds of the wave.
enum class RestartStep { WaitForScreen, Quit, Done };
class RestartUser final : public test::PacedUser<RestartStep> {
 public:
  RestartUser() : PacedUser(RestartStep::WaitForScreen, RestartStep::Quit, RestartStep::Done) {}
  std::string name, source;
  std::int32_t frames = 0;

 private:
  void Act(std::uint32_t now) override {
    if (step != RestartStep::WaitForScreen) return;
    if (!Settled(test::MainScreenIsUp())) return;
    if (const Wave* wave = WaveList()) {
      name = wave->name;
      source = wave->sourcePath;
      frames = WaveFrameCount(wave);
    }
    Advance(RestartStep::Quit, now);
  }
};

enum FolderStep { FolderWaitForScreen, FolderClickAddASound, FolderChooseWay, FolderWaitForChooser, WaitForSamples,
                  TakeTone, WaitForPatch, FolderQuit, FolderDone };

// Add-A-Sound's chooser as a new user meets it: where it opens, and, when
// `take`, a double click into "Samples" and the tone chosen from there.
class FolderUser final : public test::PacedUser<FolderStep> {
 public:
  FolderUser(const Hand& hand, bool take) : PacedUser(FolderWaitForScreen, FolderQuit, FolderDone), hand_(hand), take_(take) {}
  std::string openedIn;
  bool taken = false;

 private:
  void Act(std::uint32_t now) override {
    FileChooser& chooser = TheSoundFileChooser();
    switch (step) {
      case FolderWaitForScreen:
        if (!Settled(test::MainScreenIsUp())) break;
        Advance(FolderClickAddASound, now);
        break;
      case FolderClickAddASound:
        if (!ClickAddASoundButton(hand_)) break;
        Advance(FolderChooseWay, now);
        break;
      case FolderChooseWay: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr)) break;
        test::ClickListRow(hand_, *list, 0);  // "Add-A-Sound & create Part"
        Advance(FolderWaitForChooser, now);
        break;
      }
      case FolderWaitForChooser: {
        if (!Settled(chooser.IsShown() && chooser.fileList.rowHeight > 0)) break;
        if (openedIn.empty()) {
          openedIn = chooser.folder.data();
          test::SavePictureOfScreen(hand_, take_ ? "AddASound-ChooserOpens" : "AddASound-ChooserOpensAgain");
        }
        if (!take_) {
          hand_.Key(XK_Escape);
          Advance(FolderQuit, now);
          break;
        }
        const std::int32_t row = test::ListRowWithText(chooser.fileList, "Samples");
        if (row < 0) break;  // not where the sounds are: the user gives up
        test::ClickListRow(hand_, chooser.fileList, row - chooser.fileList.firstRow);
        test::ClickListRow(hand_, chooser.fileList, row - chooser.fileList.firstRow);
        Advance(WaitForSamples, now);
        break;
      }
      case WaitForSamples: {
        if (!Settled(std::string(chooser.folder.data()).ends_with("\\Samples"))) break;
        const std::int32_t row = test::ListRowWithText(chooser.fileList, "Tone.wav");
        if (row < 0) break;
        test::ClickListRow(hand_, chooser.fileList, row - chooser.fileList.firstRow);
        Advance(TakeTone, now);
        break;
      }
      case TakeTone:
        if (!Settled(true)) break;
        ClearScriptedAnswers();
        ScriptAnswers({0});  // "Also create a Part for it ?": Yes
        hand_.Key(XK_Return);
        Advance(WaitForPatch, now);
        break;
      case WaitForPatch:
        for (const Patch* p = PatchList(); p != nullptr && !taken; p = p->Next()) {
          taken = p->wave != nullptr && std::string(p->wave->name) == "Tone";
        }
        if (!Settled(taken && !chooser.IsShown())) break;
        Advance(FolderQuit, now);
        break;
      default: break;
    }
  }
  bool ReadyToQuit() const override { return !TheSoundFileChooser().IsShown(); }

  const Hand& hand_;
  bool take_;
};

#endif

class AddASoundOnX11 : public test::HandOnX11 {};

TEST_F(AddASoundOnX11, TheSoundFramesButtonAddsAFileAsAPartAndTheWaveManagerListsIt) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  test::TempFolder sounds;
  const fs::path tone = sounds.path() / "Tone.wav";
  const std::string sox = "sox -q -R -n -r 44100 -c 1 -b 16 '" + tone.string() + "' synth 1 sine 440 gain -6";
  if (std::system(sox.c_str()) != 0 || !fs::exists(tone)) GTEST_SKIP() << "sox could not make the sound file";
  fs::create_directories(sounds.path() / "Out");
  char folder[256] = {};
  HostToProgramPath(sounds.path().c_str(), folder);
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  test::WriteUserSettings("DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=0\r\n"
                          "AudioOutDeviceName=" + jack.Name() + "\r\nGrafXFolder=Skins\\Default\r\n");

  SoundUser user(hand, folder, jack.Name());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Sounds.Vlt";
  test::WriteSongAtStart(song);
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.earOpen) << "the listening client hears the program's first output";
  EXPECT_TRUE(user.chooserShown) << "the button's first way opens the sound-file chooser";
  EXPECT_TRUE(user.previewStarted) << "Tab plays the file";
  EXPECT_GT(user.previewRms, 0.05) << "and it is heard";
  EXPECT_TRUE(user.previewStopped) << "Tab on the same file stops it";
  EXPECT_LT(user.stoppedRms, 1e-3) << "and it is silent";
  EXPECT_TRUE(user.waveMade) << "the chosen file became a wave linked to it";
  EXPECT_TRUE(user.partMade) << "with a part on its patch";
  EXPECT_TRUE(user.patchPlayed) << "which the song plays";
  EXPECT_GT(user.songRms, 0.05);
  EXPECT_NEAR(user.songPeriod, 48000.0 / 440.0, 48000.0 / 440.0 * 0.03) << "the file's 440 Hz tone";
  EXPECT_TRUE(user.managerShown) << "the Tools menu opens the Wave Manager";
  EXPECT_TRUE(user.markSet) << "whose mark column selects the wave";
  EXPECT_TRUE(user.renamed) << "a click on the name renames it, not to " << user.nameSeen;
  EXPECT_TRUE(user.madeExternal) << "Options makes it external in the chosen folder";
  std::string written;
  for (const auto& entry : fs::directory_iterator(sounds.path() / "Out")) written += entry.path().filename().string() + " ";
  EXPECT_EQ(written, "Tone.Wav ") << "its file is written there, as the wave's source says";
  EXPECT_TRUE(user.saved) << "Save Project writes the song";

  // The program starts again on the saved song: the wave comes from its new file.
  SetModuleHooks(MakeCode("WLAB"), [](FourCC) -> Outcome { return Outcome::Done; }, nullptr);
  RestartUser again;
  ClearScriptedAnswers();
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(again, song), 0);
  EXPECT_FALSE(again.gaveUp);
  EXPECT_EQ(again.name, "Bell");
  EXPECT_EQ(again.source, std::string(folder) + "\\Out\\Tone.Wav");
  EXPECT_EQ(again.frames, 44100) << "a second of the file's samples";
#endif
}

// A new user's sounds are in the Music folder, not in the program's: the
// chooser opens there, and the next run of the program opens it where the
// last sound was taken from.
TEST_F(AddASoundOnX11, TheSoundChooserOpensInTheMusicFolderThenWhereTheLastSoundCameFrom) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  const fs::path music = fs::path(std::getenv("HOME")) / "Music";
  const fs::path samples = music / "Samples";
  fs::create_directories(samples);
  const std::string sox = "sox -q -R -n -r 44100 -c 1 -b 16 '" + (samples / "Tone.wav").string() + "' synth 1 sine 440";
  if (std::system(sox.c_str()) != 0) GTEST_SKIP() << "sox could not make the sound file";
  SoundFilesFolder[0] = '\0';  // as in a new process: nothing kept yet
  test::WriteUserSettings("DisableMidi=1\r\nRealTimePriority=0\r\nGrafXFolder=Skins\\Default\r\n");
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Sounds.Vlt";
  test::WriteSongAtStart(song);
  FolderUser first(hand, true);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(first, song), 0);
  EXPECT_FALSE(first.gaveUp) << "stuck at step " << first.stuckAt << ": " << first.screenWhenGivingUp;
  EXPECT_EQ(first.openedIn, test::ProgramPathOf(music)) << "the user's Music folder";
  EXPECT_TRUE(first.taken) << "the tone became a patch";

  // A new process knows only what the settings file kept.
  SoundFilesFolder[0] = '\0';
  SetModuleHooks(MakeCode("WLAB"), [](FourCC) -> Outcome { return Outcome::Done; }, nullptr);
  FolderUser again(hand, false);
  ClearScriptedAnswers();
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramLookedAt(again, song), 0);
  EXPECT_FALSE(again.gaveUp) << "stuck at step " << again.stuckAt << ": " << again.screenWhenGivingUp;
  EXPECT_EQ(again.openedIn, test::ProgramPathOf(samples)) << "where the last sound came from";
#endif
}

}  // namespace
}  // namespace velto::add_a_sound_x11
