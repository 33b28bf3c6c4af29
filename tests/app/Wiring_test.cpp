// The program's wiring: every family it connects leaves the stand-ins, and
// what is still a stand-in is counted.
#include <gtest/gtest.h>

#include "app/ProgramSeams.h"
#include "app/StandInReport.h"
#include <algorithm>
#include <cstddef>
#include <vector>

#include "controls/ControlSeams.h"
#include "files/FilesSeams.h"
#include "gui/developer/DeveloperToolSeams.h"
#include "gui/FrameServiceSeams.h"
#include "gui/objects/IactorSeams.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/Question.h"
#include "kernel/settings/Settings.h"
#include "kernel/StartUp.h"
#include "model/BasxModule.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/ModelSeams.h"
#include "model/base/ModelSettings.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/core/RecordingNotices.h"
#include "shell/run/AfterStart.h"
#include "shell/midi/MidiPlayersWindow.h"
#include "shell/Modules.h"
#include "shell/run/MainModule.h"
#include "shell/PlugInParameterSeams.h"
#include "sound/mixer/DeskPlugIns.h"
#include "shell/RunProgram.h"
#include "shell/sounds/SoundChoice.h"

namespace velto {
namespace {

// These are never called. The test compares only their addresses, so three different functions
// give three distinguishable slot values.
void First() {}
void Second() {}
void Third() {}

// One group inside a family, nested the way the wired families hold groups such as gui or shell,
// so the count has to reach slots below the top level.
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
  // The expected number falls as slots are replaced, at either level. In the third case inner.a is
  // still First while inner.b and c differ, which leaves 1; in the last case no slot holds First,
  // which leaves 0.
  const Case cases[] = {
      {{{First, First}, First}, 3},
      {{{Second, First}, First}, 2},
      {{{First, Second}, Third}, 1},
      {{{Second, Third}, Second}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountStandIns(c.seams, standIns), c.expected);
  // The slots are the function pointers themselves, not the top-level members: inner.a, inner.b
  // and c make 3, though TestFamily has only two members.
  EXPECT_EQ(SlotCount<TestFamily>(), 3);
}

// Reads a family's current seams and its stand-ins without changing it.
template <class Seams>
std::pair<Seams, Seams> NowAndStandIns(Seams& (*the)(), void (*reset)(), void (*install)(const Seams&)) {
  // This has to be a copy: the accessor returns a reference to the live family, and the reset
  // below changes what that reference shows.
  const Seams now = the();
  reset();
  const Seams standIns = the();
  install(now);
  return {now, standIns};
}

// Each test starts with the whole program wired and ends with the seams reset, so no wiring is
// carried over into the next test.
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
  EXPECT_NE(sound.first.shell.dispatchUserEvent, sound.second.shell.dispatchUserEvent);
  const auto engine = NowAndStandIns(TheEngineSeams, ResetEngineSeams, InstallEngineSeams);
  EXPECT_NE(engine.first.gui.escapePressed, engine.second.gui.escapePressed);
  const auto iactor = NowAndStandIns(TheIactorSeams, ResetIactorSeams, InstallIactorSeams);
  EXPECT_NE(iactor.first.widgets.dragRectangle, iactor.second.widgets.dragRectangle);
  const auto files = NowAndStandIns(TheFilesSeams, ResetFilesSeams, InstallFilesSeams);
  EXPECT_NE(files.first.editText, files.second.editText);
  EXPECT_NE(files.first.writeEffectState, files.second.writeEffectState);
  EXPECT_NE(files.first.redirectMidiPlayer, files.second.redirectMidiPlayer);
  EXPECT_NE(TheQuestionSeams().injectKey, nullptr);
  const auto frames = NowAndStandIns(TheFrameServiceSeams, ResetFrameServiceSeams, InstallFrameServiceSeams);
  EXPECT_NE(frames.first.makeButton, frames.second.makeButton);
  EXPECT_NE(frames.first.askSavePath, frames.second.askSavePath);
  const auto controls = NowAndStandIns(TheControlSeams, ResetControlSeams, InstallControlSeams);
  EXPECT_NE(controls.first.controllerName, controls.second.controllerName);
  EXPECT_NE(model.first.gui.structureFrameClient, model.second.gui.structureFrameClient);
  const auto start = NowAndStandIns(TheShellStartSeams, ResetShellStartSeams, InstallShellStartSeams);
  EXPECT_NE(start.first.markCrashedPlugIn, start.second.markCrashedPlugIn);
}

TEST_F(WiringTest, TheObjectModelsSettingsAndModuleHooksAreRegistered) {
  const StartUpSeams& startUp = TheStartUpSeams();
  bool registered = false;
  for (SettingsRegistrar registrar : startUp.programSettings) registered = registered || registrar == RegisterModelSettings;
  EXPECT_TRUE(registered);
  bool basx = false;
  // Code and init function must match in the same entry; the right code with another init function
  // does not count.
  for (const Module& module : Modules()) basx = basx || (module.code == MakeCode("BASX") && module.init == BasxInit);
  EXPECT_TRUE(basx);
  bool main = false;
  for (const Module& module : Modules()) main = main || (module.code == MakeCode("MAIN") && module.init == InitMainModule);
  EXPECT_TRUE(main);
}

// The place of a member in its family, counted in function pointers.
template <class Family, class Member>
std::int32_t SlotOf(Member Family::*member) {
  // The member's byte distance from the start of the family, divided by the size of a function
  // pointer, gives a place counted from 0. This holds only while the family consists of function
  // pointers alone. With 8-byte pointers, TestFamily's c lies at byte 16, so its place is 2.
  static const Family probe{};
  const auto offset = reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe);
  return static_cast<std::int32_t>(static_cast<std::size_t>(offset) / sizeof(void (*)()));
}
template <class Family, class Group, class Member>
std::int32_t SlotOf(Group Family::*group, Member Group::*member) {
  // The group's place in the family plus the member's place in the group: for inner and b that is
  // 0 + 1 = 1.
  return SlotOf(group) + SlotOf(member);
}

// The members of a family still on their stand-ins after the wiring must be
// exactly those allowed: a new stand-in fails here, and so does an allowed
// one that got wired (take it off the list).
template <class Seams>
void ExpectOnlyAllowedStandIns(const char* family, Seams& (*the)(), void (*reset)(), void (*install)(const Seams&),
                               std::vector<std::int32_t> allowed) {
  const auto [now, standIns] = NowAndStandIns(the, reset, install);
  // Vectors compare element by element, so sorting lets a caller list the allowed places in any
  // order. The list was passed by value, so the caller's own is untouched.
  std::sort(allowed.begin(), allowed.end());
  EXPECT_EQ(StandInSlots(now, standIns), allowed) << family << ": the places of the members still on stand-ins";
}

#define EXPECT_STAND_INS(Family, ...) \
  ExpectOnlyAllowedStandIns(#Family, The##Family##Seams, Reset##Family##Seams, Install##Family##Seams, {__VA_ARGS__})

// Every family the program wires, each with no member left on its stand-in:
// a member that stays a stand-in is a feature that silently does nothing in
// the running program. What a library owns itself is a plain call, never a
// seam.
TEST_F(WiringTest, OnlyAllowedMembersStayStandIns) {
  EXPECT_STAND_INS(Model);
  EXPECT_STAND_INS(SoundObject);
  EXPECT_STAND_INS(Engine);
  // Wired whole.
  EXPECT_STAND_INS(Iactor);
  EXPECT_STAND_INS(DeveloperTool);
  EXPECT_STAND_INS(Files);
  EXPECT_STAND_INS(FrameService);
  EXPECT_STAND_INS(Control);
  EXPECT_STAND_INS(SoundChoice);
  EXPECT_STAND_INS(MidiPlayerDialog);
  EXPECT_STAND_INS(ProgramStart);
  EXPECT_STAND_INS(Question);
  EXPECT_STAND_INS(MessageBox);
  EXPECT_STAND_INS(LogDialog);
  EXPECT_STAND_INS(SettingsDialog);
  EXPECT_STAND_INS(AudioPlugIn);
  EXPECT_STAND_INS(AudioSetup);
  EXPECT_STAND_INS(PlugInParameter);
  // These functions do not follow the naming pattern the macro relies on, so the call is written
  // out.
  ExpectOnlyAllowedStandIns("RecordingNotice", TheRecordingNotices, ResetRecordingNotices, InstallRecordingNotices, {});
  EXPECT_STAND_INS(ShellStart);
  EXPECT_STAND_INS(MixingDesk);
}

TEST_F(WiringTest, ResettingPutsEveryFamilyBackOnItsStandIns) {
  // SetUp has already wired everything, so this reset is the step under test.
  ResetProgramSeams();
  EXPECT_EQ(TheQuestionSeams().injectKey, nullptr);
  const auto model = NowAndStandIns(TheModelSeams, ResetModelSeams, InstallModelSeams);
  EXPECT_EQ(CountStandIns(model.first, model.second), SlotCount<ModelSeams>());
}

}  // namespace
}  // namespace velto
