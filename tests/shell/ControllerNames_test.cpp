// Controller names per sound, the lists of controllers each sound accepts,
// the controller and synth parameter fields.
#include "shell/fields/ControllerNames.h"

#include <string>

#include "PlayerWindowsTestSupport.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Program.h"
#include "shell/fields/ControllerFields.h"
#include "shell/PlugInParameterSeams.h"

namespace velto {
namespace {

// Checks how a sound's id decides the names of its controller numbers, the list of numbers it
// offers, and what the fields built on them show and store. A fake plug-in host stands behind two
// sets of seams: one lets plug-ins be created in mixer and synth slots, the other names and counts
// their parameters. The count is FakeHost::ownParameters, which a test sets before it asks for
// names or lists and may change later to act as another instrument. A slot has parameters to name
// only once a plug-in has been put in it.
constexpr FourCC kTestEffect = MakeCode("TstE");

// A plug-in host whose effects have `ownParameters` parameters named "P<n>"
// and whose common ones are the host's four.
struct FakeHost {
  static inline std::int32_t ownParameters = 0;
  static bool Name(AudioPlugIn*, std::int32_t number, char* text) {
    const char* common[] = {"Wet/Dry", "Gain", "Balance", "Bypass"};
    if (number >= 0 && number < 4) {
      std::strcpy(text, common[number]);
      return true;
    }
    // Own parameters start at kFirstOwnParameter, which the checks below show to be 20; with three
    // of them, 20 to 22 have names and 23 is refused. Numbers from 4 up to that start have none.
    if (number < kFirstOwnParameter || number >= kFirstOwnParameter + ownParameters) return false;
    std::strcpy(text, ("P" + std::to_string(number)).c_str());
    return true;
  }
  static std::int32_t Count(AudioPlugIn*) { return ownParameters; }
};

class ControllerNamesTest : public test::PlayerWindowsTest {
 protected:
  void SetUp() override {
    PlayerWindowsTest::SetUp();
    PlugInSeams& host = TheSoundObjectSeams().plugIns;
    host.instanceSize = [](FourCC type) -> std::int32_t {
      return type == kTestEffect || type == kVstEffectType ? sizeof(AudioPlugIn) + 32 : 0;
    };
    host.initInstance = [](AudioPlugIn*, FourCC) { return true; };
    host.databaseIndex = [](const char* name) { return std::strcmp(name, "Synth") == 0 ? 0 : -1; };
    host.createVst = [](AudioPlugIn*, int) { return true; };
    // The whole table is replaced, so the current idlePlugIns is carried over to stay in force.
    InstallPlugInParameterSeams({.parameterName = FakeHost::Name,
                                 .parameterCount = FakeHost::Count,
                                 .idlePlugIns = ThePlugInParameterSeams().idlePlugIns});
    FakeHost::ownParameters = 0;
  }
  void TearDown() override {
    ResetPlugInParameterSeams();
    PlayerWindowsTest::TearDown();
  }

  static std::string Name(PlayerId sound, std::int32_t n) {
    char text[kControllerTextSize];
    return ControllerName(sound, n, text);
  }
  static std::vector<int> List(PlayerId sound) {
    // The list is shared and rebuilt on each call, so its first count numbers are copied out
    // before another sound replaces them.
    BuildControllerList(sound);
    const ControllerList& list = TheControllerList();
    return {list.numbers.begin(), list.numbers.begin() + list.count};
  }
  static std::string FieldText(Updater& field) {
    ChooserEntry entry;
    FillUpdaterEntry(field, entry);
    return entry.text.data();
  }
};

const PlayerId kMidiPlayer = MakePlayerId(kMidiPlayerKind, 3);
const PlayerId kPatch = MakePlayerId(kPatchKind, 2);
const PlayerId kNamesStrip = MixerPlayerId(1, 2, kMixerStripItself);
const PlayerId kInsert = MixerPlayerId(0, 1, 4);

TEST_F(ControllerNamesTest, MidiControllersAreNamedOrNumbered) {
  const struct {
    int number;
    const char* name;
  } cases[] = {{0, "Control 0"},        {1, "Modulation"},    {3, "Control 3"},      {7, "Main-Volume"},
               {37, "Porta-Time LSB"},  {64, "Damper Pedal"}, {102, "Control 102"}, {120, "Control 120"},
               {123, "All Notes Off"},  {127, "Poly Mode ON"}};
  for (const auto& c : cases) EXPECT_STREQ(MidiControllerNames()[c.number].data(), c.name) << c.number;
  // Rows without a name of their own read "Control n"; 53 of the 128 have one, leaving 75.
  int unnamed = 0;
  for (const auto& row : MidiControllerNames()) unnamed += std::strncmp(row.data(), "Control ", 8) == 0 ? 1 : 0;
  EXPECT_EQ(unnamed, 128 - 53);
}

TEST_F(ControllerNamesTest, EachKindOfSoundNamesItsControllers) {
  Program* program = NewProgram(project_, "Morpher");
  ASSERT_NE(program, nullptr);
  program->morphX = 30;
  program->morphY = 31;
  const PlayerId programId = MakePlayerId(kProgramKind, 0);
  ASSERT_EQ(ProgramOf(programId), program);
  FakeHost::ownParameters = 3;
  ASSERT_NE(SetMixerSlotPlugin(project_, 0, 1, 4, kTestEffect, nullptr), nullptr);
  // A number outside 0 to 127 reads "No Controller". One within it that the sound does not name
  // itself falls back to the MIDI name: a strip's 11 is "Expression", and program 9, which was not
  // made, has no morph numbers, so its 30 is "Control 30".
  const struct {
    PlayerId sound;
    int n;
    const char* name;
  } cases[] = {
      {kMidiPlayer, -1, "No Controller"},  {kMidiPlayer, 128, "No Controller"}, {kMidiPlayer, 10, "Panning"},
      {kPatch, 0, "Pitch"},                {kPatch, 24, "Filter"},             {kPatch, 11, "Expression"},
      {kPatch, 200, "No Controller"},      {programId, 30, "Morph X"},         {programId, 31, "Morph Y"},
      {programId, 32, "Control 32"},       {MakePlayerId(kProgramKind, 9), 30, "Control 30"},
      {kNamesStrip, 7, "Volume"},               {kNamesStrip, 23, "Right Panning"},      {kNamesStrip, 70, "Aux Send 1"},
      {kNamesStrip, 77, "Aux Send 8"},          {kNamesStrip, 11, "Expression"},         {kInsert, 0, "Wet/Dry"},
      {kInsert, 3, "Bypass"},              {kInsert, 22, "P22"},               {kInsert, 23, "Control 23"},
      {MixerPlayerId(0, 2, 4), 0, "Control 0"},  // an empty slot
      {SynthRackPlayerId(0, 1), 1, "Modulation"}, {NoPlayerId, 7, "Main-Volume"},
      {MidiInputPlayerId, 128, "No Controller"}};
  for (const auto& c : cases) EXPECT_EQ(Name(c.sound, c.n), c.name) << std::hex << c.sound << " " << std::dec << c.n;
}

TEST_F(ControllerNamesTest, EachKindOfSoundListsTheControllersItAccepts) {
  // More than the list takes: it holds the four common numbers and at most 64 own ones, 20 to 83,
  // so 68 in all.
  FakeHost::ownParameters = 100;
  ASSERT_NE(SetMixerSlotPlugin(project_, 0, 1, 4, kTestEffect, nullptr), nullptr);
  EXPECT_EQ(List(kPatch), (std::vector<int>{0, 5, 7, 10, 12, 24}));
  EXPECT_EQ(List(MakePlayerId(kProgramKind, 5)), (std::vector<int>{20, 21}));
  EXPECT_EQ(List(kNamesStrip).size(), 14u);
  EXPECT_EQ(List(kNamesStrip).back(), 77);
  const std::vector<int> effect = List(kInsert);
  ASSERT_EQ(effect.size(), 4u + 64u);
  EXPECT_EQ(effect[3], 3);
  EXPECT_EQ(effect[4], 20);
  EXPECT_EQ(effect.back(), 83);
  EXPECT_TRUE(List(MixerPlayerId(0, 2, 4)).empty());
  for (PlayerId sound : {kMidiPlayer, SynthRackPlayerId(1, 0), NoPlayerId, KeyMapPlayerId}) {
    EXPECT_EQ(List(sound).size(), 128u);
  }
}

TEST_F(ControllerNamesTest, AControllerFieldEditsThroughTheSoundsList) {
  PlayerId sound = kPatch;
  std::int8_t controller = 11;
  ControllerFieldState state;
  Updater field;
  // The field's value is a position in the sound's list, while controller holds the number itself.
  // The patch's list is 0, 5, 7, 10, 12, 24, so position 2 stores 7, and 40 is cut to the last
  // position, 5, which stores 24.
  InitControllerField(field, state, "Controller", &controller, 0, &sound);
  EXPECT_EQ(FieldText(field), "Pitch") << "a controller the patch does not take shows the first";
  EXPECT_EQ(controller, 11) << "and stays until the field is changed";
  EXPECT_EQ(field.maximum, 5);
  SetUpdaterValue(field, 2);
  EXPECT_EQ(controller, 7);
  EXPECT_EQ(FieldText(field), "Volume");
  SetUpdaterValue(field, 40);
  EXPECT_EQ(controller, 24) << "clamped to the list";

  LayoutUpdater(field);
  OpenIactor(field, &parent_, 0, 0);
  sound = kNamesStrip;
  controller = 10;
  // Refits the open field to the strip that sound now names: 14 entries, so the maximum is 13,
  // with controller 10 at position 1.
  TellSoundChanged(field);
  EXPECT_EQ(field.maximum, 13);
  EXPECT_EQ(state.position, 1);
  EXPECT_EQ(FieldText(field), "Panning");
  CloseIactor(field);

  std::int8_t none = -1;
  ControllerFieldState optionalState;
  Updater optional;
  InitControllerField(optional, optionalState, "Controller", &none, kControllerOrNone, &sound);
  EXPECT_EQ(FieldText(optional), "No Controller");
  // The sound is still the strip, whose aux sends 70 to 77 fill positions 6 to 13. With
  // kControllerOrNone, -1 is allowed as well and stored as it is.
  SetUpdaterValue(optional, 6);
  EXPECT_EQ(none, 70);
  SetUpdaterValue(optional, -1);
  EXPECT_EQ(none, -1);
}

TEST_F(ControllerNamesTest, SynthParametersAreTheInstrumentsOwn) {
  FakeHost::ownParameters = 5;
  ASSERT_NE(SetSynthSlotPlugin(project_, 2, "Synth"), nullptr);
  const PlayerId synth = SynthRackPlayerId(2, 0);
  char text[kControllerTextSize];
  EXPECT_EQ(SynthParameterCount(synth), 5);
  // Index 0 is the first own parameter, number 20. An index past the count, an empty slot or a
  // sound that is no synth gives an empty text.
  EXPECT_STREQ(SynthParameterName(synth, 0, text), "P20");
  EXPECT_STREQ(SynthParameterName(synth, 4, text), "P24");
  EXPECT_STREQ(SynthParameterName(synth, 5, text), "");
  EXPECT_STREQ(SynthParameterName(SynthRackPlayerId(3, 0), 0, text), "") << "an empty rack slot";
  EXPECT_STREQ(SynthParameterName(kMidiPlayer, 0, nullptr), "");
  EXPECT_STREQ(FormatSynthParameterValue(synth, 1, 0.25f, text), "0.250");
  EXPECT_STREQ(FormatSynthParameterValue(synth, 9, 0.25f, text), "");

  PlayerId sound = synth;
  std::int32_t index = 4;
  Updater field;
  InitSynthParameterField(field, "Parameter", &index, 0, &sound);
  EXPECT_EQ(FieldText(field), "P24");
  index = -1;
  EXPECT_EQ(FieldText(field), "No Parameter");
  index = 4;
  // Stands for an instrument with fewer parameters: index 4 lies beyond the new maximum of 1, and
  // TellSoundChanged lowers the stored index itself, not just what is shown.
  FakeHost::ownParameters = 2;
  LayoutUpdater(field);
  OpenIactor(field, &parent_, 0, 0);
  TellSoundChanged(field);
  EXPECT_EQ(field.maximum, 1);
  EXPECT_EQ(index, 1) << "an index beyond the new instrument's parameters is lowered";
  CloseIactor(field);
}

}  // namespace
}  // namespace velto
