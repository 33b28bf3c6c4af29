// The whole program as a user runs it, in its own program and XDG folders,
// with SDL's dummy drivers and a JACK server of its own (dummy back-end): it
// starts with a project named on the command line, plays it through the
// transport commands to a second JACK client, saves it under a new name and
// quits through the dispatcher. And a start that cannot go on ends with its
// message and leaves the user's files as they were.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "controls/filechooser/FileChooser.h"
#include "PacedUser.h"
#include "ProgramRun.h"
#include "ProgramSettingsReset.h"
#include "app/ProgramSeams.h"
#include "files/FilesSeams.h"
#include "files/projects/ProjectFiles.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputEvent.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/StartUp.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/base/ModelSettings.h"
#include "model/base/MusicalTime.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "platform/jack/JackClientWatch.h"
#include "platform/audio/JackAudio.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/JackServer.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/MidiFake.h"
#include "shell/Modules.h"
#include "shell/UserFunctions.h"
#include "support/IsolatedFolders.h"
#include "support/FileText.h"
#include "support/WaitFor.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

using test::ReadFileText;
using test::WriteFileText;

// The note-ons the second client received (written on JACK's thread).
std::atomic<int>& NoteOnsArrived() {
  static std::atomic<int> count{0};
  return count;
}
void PeerInput(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  if ((MidiWordByte(word, 0) & 0xF0) == 0x90 && MidiWordByte(word, 2) != 0) NoteOnsArrived().fetch_add(1);
}

constexpr int kPeerSlot = 7;
constexpr std::uint32_t kPlayMs = 1000;
constexpr std::uint32_t kPatienceMs = 20000;

// What the user does once the main loop runs, step by step on the loop's
// polls: play, stop after a second of notes at the client, save as, quit.
// Steps wait for conditions; a step that waits too long gives up, so a
// failure ends the run instead of hanging it.
class ScriptedUser final : public Frame {
 public:
  enum Step { WaitForProject, Playing, SaveAs, Quit, Done };
  Step step = WaitForProject;
  bool gaveUp = false;

  // A new run of the program begins the script again.
  void Restart() {
    step = WaitForProject;
    gaveUp = false;
    since_ = 0;
    lastPoll_ = 0;
    ProgramEnded();
  }
  // The program ended: nothing is left to watch for.
  void ProgramEnded() { endWatch_.reset(); }

  std::int32_t HandleEvent() override {
    if (CurrentEvent.kind != kPoll || step == Done) return Frame::HandleEvent();
    const std::uint32_t now = TickCount();
    // A long gap between polls was the program's, not the user's wait.
    if (since_ != 0 && now - lastPoll_ > test::kBusyGapMs) since_ = now;
    lastPoll_ = now;
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs) {
      // Asked to stop as a stop signal would: a box no step knows ends as
      // Cancel instead of waiting for a click.
      gaveUp = true;
      std::string screen;
      endWatch_ = test::GiveUpOnTheRun(step, screen);
      step = Done;
      return -1;
    }
    switch (step) {
      case WaitForProject:
        if (CurrentComposition() == nullptr) break;
        EXPECT_EQ(DoUserFunc(kPlayCode), Outcome::Done);
        Advance(Playing, now);
        break;
      case Playing:
        if (now - since_ < kPlayMs || NoteOnsArrived().load() < 4) break;
        EXPECT_EQ(DoUserFunc(kStopCode), Outcome::Done);
        Advance(SaveAs, now);
        break;
      case SaveAs:
        EXPECT_EQ(DoUserFunc(kSaveProjectAsCode), Outcome::Done);
        Advance(Quit, now);
        break;
      case Quit:
        step = Done;
        // Saved and unchanged since: quitting has nothing to ask. Should it
        // ask, the answer keeps the run from waiting.
        test::QuitWithoutSave();
        break;
      case Done: break;
    }
    return -1;
  }

 private:
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  std::uint32_t since_ = 0;
  std::uint32_t lastPoll_ = 0;
  std::unique_ptr<test::EndAfterGivingUp> endWatch_;
};

// Every test has the program and XDG folders the test support made for it.
class WholeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    home_ = std::getenv("VELTO_HOME");
    test::ResetProgramSettings();
    test::ReadyProgramStart(home_);
  }
  void TearDown() override {
    ClearScriptedAnswers();
    ResetProgramSeams();
    test::ResetProgramSettings();
    ::unsetenv("SDL_VIDEODRIVER");
  }

  // Settings of a user past the first session and the legal text, without a
  // log (no question about it) and without audio: the notes go out by MIDI.
  void WriteSettings(const std::string& more) {
    fs::create_directories(test::UserSettingsFolder());
    WriteFileText(test::UserSettingsFolder() / "Velto.Set",
              "RamUsage=16000\r\nLogFileSize=0\r\nShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\n" + more);
  }

  fs::path home_;
};

// The project the user starts with: a song whose first track plays a note
// every eighth on MIDI player 0. Made by the program itself while it starts
// (the object memory exists only then), before the first project is chosen.
fs::path& SongPath() {
  static fs::path path;
  return path;
}
Outcome WriteSongWhileStarting(FourCC phase) {
  return OutcomeOf(phase != kPhaseHot || test::WriteEighthsSong(SongPath()));
}

ScriptedUser& User() {
  static ScriptedUser user;
  return user;
}

TEST_F(WholeProgramTest, OpensTheNamedProjectPlaysItToJackSavesItAsAndQuits) {
  test::JackServer server;
  ASSERT_TRUE(server.Up()) << server.Log();
  platform::MidiSystem& host = platform::HostMidiSystem();
  ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, PeerInput, nullptr, false), platform::kMidiOk);
  ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk);
  const std::int32_t device = test::FindDevice(ListMidiOutputs, ":MIDI In 8");
  ASSERT_GE(device, 0);
  WriteSettings("MidiOutDevice1=" + std::to_string(device) + "\r\n");
  NoteOnsArrived().store(0);
  User().Restart();

  const fs::path documents = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(documents);
  SongPath() = documents / "First.Vlt";
  const fs::path savedAs = documents / "Second.Vlt";
  // The last module to start writes the song; then the user's script opens.
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    if (!Succeeded(WriteSongWhileStarting(phase))) return Outcome::Failed;
    if (phase != kPhaseHot) return Outcome::Done;
    User().flags |= kTakesPoll;
    OpenIactor(User(), nullptr, 0, 0);
    return Outcome::Done;
  }, nullptr);
  // "Save Project as ..." takes the new name as the file dialog's answer.
  ScriptFileChoices({test::ProgramPathOf(savedAs)});

  // The song was written before the players were named after the ports, so
  // its player 0 has no name: the user keeps player 0 when asked for it.
  TheFilesSeams().redirectMidiPlayer = [](const char*, std::int32_t*) { return true; };
  // The default players are named after the port, whose name is long.
  ScriptAnswers({0});  // "Some MIDI port names are too long" -> Auto Rename
  EXPECT_EQ(test::RunProgramWith(SongPath()), 0);
  User().ProgramEnded();
  host.CloseInput(kPeerSlot);
  EXPECT_FALSE(User().gaveUp) << "step " << User().step << ", " << NoteOnsArrived().load() << " notes";
  EXPECT_EQ(User().step, ScriptedUser::Done);
  EXPECT_GE(NoteOnsArrived().load(), 4);
  EXPECT_EQ(ScriptedAnswersLeft(), 1) << "quitting asked after a save with no change since";
  EXPECT_NE(LastShownBox().text, "Quitting ...");

  ASSERT_TRUE(fs::exists(savedAs));
  const std::string first = ReadFileText(SongPath());
  const std::string second = ReadFileText(savedAs);
  EXPECT_EQ(first.substr(0, 8), "VLT!SONG");
  EXPECT_EQ(second.substr(0, 8), "VLT!SONG");
  const std::string settings = ReadFileText(test::UserSettingsFolder() / "Velto.Set");
  EXPECT_NE(settings.find("LastProjectFile=" + test::ProgramPathOf(savedAs)), std::string::npos) << settings;
  EXPECT_NE(settings.find("RegularShutdown=1"), std::string::npos) << settings;
}

// Ends the run as soon as the main loop shows the song.
class QuitsOnceShown final : public Frame {
 public:
  bool quitting = false;
  std::int32_t HandleEvent() override {
    if (CurrentEvent.kind != kPoll || quitting || CurrentComposition() == nullptr) return Frame::HandleEvent();
    quitting = true;
    test::QuitWithoutSave();
    return -1;
  }
};

// Audio switched off: the start leaves a JACK server that runs alone (the
// program used to ask it whether it could play there, and so joined it).
TEST_F(WholeProgramTest, WithAudioDisabledTheStartJoinsNoJackServer) {
  platform::JackClientWatch watch;
  std::string why;
  std::string refused;
  const auto server = test::StartJackServerFor(
      [&](test::JackServer& s) { return watch.Open(s.Name(), "watch", refused); }, why);
  ASSERT_NE(server, nullptr) << why << refused;
  WriteSettings("");
  const fs::path documents = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(documents);
  SongPath() = documents / "Quiet.Vlt";
  static QuitsOnceShown user;
  user.quitting = false;
  SetModuleHooks(MakeCode("WLAB"), [](FourCC phase) -> Outcome {
    if (!Succeeded(WriteSongWhileStarting(phase))) return Outcome::Failed;
    if (phase != kPhaseHot) return Outcome::Done;
    user.flags |= kTakesPoll;
    OpenIactor(user, nullptr, 0, 0);
    return Outcome::Done;
  }, nullptr);
  TheFilesSeams().redirectMidiPlayer = [](const char*, std::int32_t*) { return true; };
  ScriptAnswers({0});
  EXPECT_EQ(test::RunProgramWith(SongPath()), 0);
  EXPECT_TRUE(user.quitting);
  // A client of our own after the run: once the watch has seen it, it has
  // seen whatever joined before. A watch that was told of no client at all,
  // not even this one, has nothing to judge by (a starved machine's server
  // dropped it).
  EXPECT_TRUE(platform::JackServerAnswers(server->Name()));
  const bool told = test::WaitFor([&] { return watch.Joined() >= 1; });
  const int joined = watch.Joined();
  watch.Close();
  if (!told) GTEST_SKIP() << "the JACK server told its watch of no client, not even the test's own";
  EXPECT_EQ(joined, 1) << "the program joined the server";
}

// A start that cannot go on says why and ends before it touches what the
// user has: the project named on the command line, the auto-save, the MIDI
// players.
TEST_F(WholeProgramTest, AFailedStartEndsWithItsMessageAndLeavesTheUsersFilesAlone) {
  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  const fs::path autoSaves = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects";
  fs::create_directories(songs);
  fs::create_directories(autoSaves);
  const struct {
    fs::path path;
    std::string bytes;
  } userFiles[] = {{songs / "Mine.Vlt", "VLT!SONG the user's own song"},
                   {autoSaves / "Saved.Vlt", "VLT!SONG the last auto-save"},
                   {test::UserSettingsFolder() / "Midiplayers.Set", "the user's players"}};
  for (const auto& file : userFiles) {
    fs::create_directories(file.path.parent_path());
    WriteFileText(file.path, file.bytes);
  }

  using Hook = Outcome (*)(FourCC);
  const struct {
    FourCC module;  // 0: every module starts
    Hook init;
    const char* settings;
    int exitStatus;
    const char* message;
  } cases[] = {
      {MakeCode("MMIX"), [](FourCC phase) -> Outcome { return OutcomeOf(phase != kPhaseHot); }, "", 0,
       "Initialization B13 failed"},
      {MakeCode("FUNC"), [](FourCC) -> Outcome { return Outcome::Failed; }, "", 1, "Initialization failed"},
      {0, nullptr, "ShowLegal=1\r\n", 0, "The license text \"@AF\\Data\\Legal.Txt\" is missing."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ResetModuleHooks();
    InstallProgramSeams();
    if (c.module != 0) SetModuleHooks(c.module, c.init, nullptr);
    WriteSettings(c.settings);
    ScriptAnswers({0});  // the message's OK
    EXPECT_EQ(test::RunProgramWith(songs / "Mine.Vlt"), c.exitStatus);
    EXPECT_EQ(LastShownBox().text, c.message);
    EXPECT_EQ(ScriptedAnswersLeft(), 0);
    for (const auto& file : userFiles) EXPECT_EQ(ReadFileText(file.path), file.bytes) << file.path;
    EXPECT_FALSE(fs::exists(songs / "Mine.Vltb"));
  }
}

}  // namespace
}  // namespace velto
