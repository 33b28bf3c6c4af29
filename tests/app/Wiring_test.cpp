// The program's wiring: every family it connects leaves the stand-ins, and
// what is still a stand-in is counted.
#include <gtest/gtest.h>

#include "app/ProgramSeams.h"
#include "app/StandInReport.h"
#include "controls/ControlSeams.h"
#include "files/FilesSeams.h"
#include "gui/FrameServiceSeams.h"
#include "gui/IactorSeams.h"
#include "gui/InputSeams.h"
#include "kernel/Question.h"
#include "kernel/StartUp.h"
#include "model/BasxModule.h"
#include "model/ModelSeams.h"
#include "model/ModelSettings.h"
#include "model/SoundObjectSeams.h"
#include "realtime/EngineSeams.h"
#include "shell/AfterStart.h"
#include "shell/MidiPlayersWindow.h"
#include "shell/Modules.h"

namespace velto {
namespace {

void First() {}
void Second() {}
void Third() {}

struct InnerFamily {
  void (*a)();
  void (*b)();
};
struct TestFamily {
  InnerFamily inner;
  void (*c)();
};

TEST(StandInReport, CountsTheSlotsStillEqualToTheStandIns) {
  const TestFamily standIns{{First, First}, First};
  struct Case {
    TestFamily seams;
    std::int32_t expected;
  };
  const Case cases[] = {
      {{{First, First}, First}, 3},
      {{{Second, First}, First}, 2},
      {{{First, Second}, Third}, 1},
      {{{Second, Third}, Second}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountStandIns(c.seams, standIns), c.expected);
  EXPECT_EQ(SlotCount<TestFamily>(), 3);
}

// Reads a family's current seams and its stand-ins without changing it.
template <class Seams>
std::pair<Seams, Seams> NowAndStandIns(Seams& (*the)(), void (*reset)(), void (*install)(const Seams&)) {
  const Seams now = the();
  reset();
  const Seams standIns = the();
  install(now);
  return {now, standIns};
}

class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallProgramSeams(); }
  void TearDown() override { ResetProgramSeams(); }
};

TEST_F(WiringTest, TheLibrariesOfferedFunctionsReplaceTheStandIns) {
  const auto model = NowAndStandIns(TheModelSeams, ResetModelSeams, InstallModelSeams);
  EXPECT_NE(model.first.realTime.isPlaying, model.second.realTime.isPlaying);
  EXPECT_NE(model.first.gui.broadcast, model.second.gui.broadcast);
  EXPECT_NE(model.first.shell.currentBeatsPerBar, model.second.shell.currentBeatsPerBar);
  const auto sound = NowAndStandIns(TheSoundObjectSeams, ResetSoundObjectSeams, InstallSoundObjectSeams);
  EXPECT_NE(sound.first.players.playerAt, sound.second.players.playerAt);
  EXPECT_NE(sound.first.shell.dispatchUserEvent, sound.second.shell.dispatchUserEvent);
  const auto engine = NowAndStandIns(TheEngineSeams, ResetEngineSeams, InstallEngineSeams);
  EXPECT_NE(engine.first.sound.startVoice, engine.second.sound.startVoice);
  const auto iactor = NowAndStandIns(TheIactorSeams, ResetIactorSeams, InstallIactorSeams);
  EXPECT_NE(iactor.first.widgets.layoutBorders, iactor.second.widgets.layoutBorders);
  EXPECT_NE(iactor.first.screen.recomposeScreen, iactor.second.screen.recomposeScreen);
  const auto input = NowAndStandIns(TheInputSeams, ResetInputSeams, InstallInputSeams);
  EXPECT_NE(input.first.updateScreen, input.second.updateScreen);
  const auto files = NowAndStandIns(TheFilesSeams, ResetFilesSeams, InstallFilesSeams);
  EXPECT_NE(files.first.loadAudioFile, files.second.loadAudioFile);
  EXPECT_NE(files.first.saveAudioFile, files.second.saveAudioFile);
  EXPECT_NE(files.first.chooseFile, files.second.chooseFile);
  EXPECT_NE(files.first.chooseSoundFile, files.second.chooseSoundFile);
  EXPECT_NE(TheQuestionSeams().injectKey, nullptr);
  const auto frames = NowAndStandIns(TheFrameServiceSeams, ResetFrameServiceSeams, InstallFrameServiceSeams);
  EXPECT_NE(frames.first.layoutMargins, frames.second.layoutMargins);
  EXPECT_NE(frames.first.cutLayoutCorners, frames.second.cutLayoutCorners);
  const auto controls = NowAndStandIns(TheControlSeams, ResetControlSeams, InstallControlSeams);
  EXPECT_NE(controls.first.chooseColour, controls.second.chooseColour);
  EXPECT_NE(model.first.gui.structureFrameClient, model.second.gui.structureFrameClient);
  const auto start = NowAndStandIns(TheShellStartSeams, ResetShellStartSeams, InstallShellStartSeams);
  EXPECT_EQ(start.first.makeDefaultMidiPlayers, MakeDefaultMidiPlayers);
}

TEST_F(WiringTest, TheObjectModelsSettingsAndModuleHooksAreRegistered) {
  const StartUpSeams& startUp = TheStartUpSeams();
  bool registered = false;
  for (SettingsRegistrar registrar : startUp.programSettings) registered = registered || registrar == RegisterModelSettings;
  EXPECT_TRUE(registered);
  bool basx = false;
  for (const Module& module : Modules()) basx = basx || (module.code == MakeCode("BASX") && module.init == BasxInit);
  EXPECT_TRUE(basx);
}

TEST_F(WiringTest, ResettingPutsEveryFamilyBackOnItsStandIns) {
  ResetProgramSeams();
  EXPECT_EQ(TheQuestionSeams().injectKey, nullptr);
  const auto model = NowAndStandIns(TheModelSeams, ResetModelSeams, InstallModelSeams);
  EXPECT_EQ(CountStandIns(model.first, model.second), SlotCount<ModelSeams>());
}

}  // namespace
}  // namespace velto
