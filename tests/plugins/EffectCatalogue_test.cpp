// The catalogue of effect types and the common parameters every instance has.
#include <cstring>

#include "EffectFixture.h"

namespace velto::test {
namespace {

using CatalogueTest = EffectTest;

TEST_F(CatalogueTest, ListsTheEighteenEffectsInMenuOrder) {
  const char* names[kBuiltInEffectCount] = {};
  FourCC codes[kBuiltInEffectCount] = {};
  // An index of -1 asks for the whole list: both arrays are filled and the count comes back. They
  // therefore need room for kBuiltInEffectCount entries, while an index from 0 to 17 writes one
  // name and one code and returns 1.
  ASSERT_EQ(EffectTypeList(-1, names, codes), 18);
  const char* expected[][2] = {{"LowPass I", "Lpf1"},      {"LowPass II", "Lpf2"},       {"LowPass III", "MfLp"},
                               {"HiPass II", "Hpf2"},      {"HiPass III", "MfHp"},       {"BandPass Filter", "MfBp"},
                               {"Notch Filter", "MfBr"},   {"Parametric EQ", "MfEq"},    {"Low Shelver", "MfLs"},
                               {"Hi Shelver", "MfHs"},     {"Easy Delay", "EDly"},       {"Distor A", "DstA"},
                               {"Distor B", "DstB"},       {"Lo-Fi", "LoFi"},            {"Volume & Panning", "VlPn"},
                               {"Lite Reverb", "Rvb1"},    {"TwiLite Reverb", "Rvb2"},   {"Deep Reverb", "Rvb3"}};
  for (int i = 0; i < 18; ++i) {
    EXPECT_STREQ(names[i], expected[i][0]);
    EXPECT_EQ(codes[i], CodeOf(expected[i][1])) << expected[i][0];
    const char* one = nullptr;
    FourCC code = 0;
    EXPECT_EQ(EffectTypeList(i, &one, &code), 1);
    EXPECT_STREQ(one, expected[i][0]);
  }
  // The sentinel shows that a refused index writes nothing. 18 is one past the last effect and -2
  // lies just below the special -1, so the two calls pin both ends of the accepted range.
  const char* untouched = "unchanged";
  FourCC code = 0;
  EXPECT_EQ(EffectTypeList(18, &untouched, &code), 0);
  EXPECT_EQ(EffectTypeList(-2, &untouched, &code), 0);
  EXPECT_STREQ(untouched, "unchanged");
  const auto menu = EffectMenu();
  // Menu rows count from 0 in the same order as the list above, so row 17 is the eighteenth effect
  // and row 13 the fourteenth.
  EXPECT_STREQ(menu[17].name, "Deep Reverb");
  EXPECT_EQ(menu[13].code, CodeOf("LoFi"));
}

TEST_F(CatalogueTest, KnowsTheVstTypeButNoOtherCode) {
  std::int32_t size = 0;
  EffectInitFn init = nullptr;
  EXPECT_TRUE(EffectTypeInfo(kVstEffectType, size, init));
  // The size has to cover at least EffectInstance, because AsEffect reads the common block of an
  // instance through that type.
  EXPECT_GE(size, static_cast<std::int32_t>(sizeof(EffectInstance)));
  EXPECT_NE(init, nullptr);
  EXPECT_FALSE(EffectTypeInfo(CodeOf("Nope"), size, init));
  EXPECT_EQ(InsertPlugIn(project(), CodeOf("Nope")), -1);
}

TEST_F(CatalogueTest, EveryEffectHasItsParameterNamesAndCount) {
  struct Case {
    const char* code;
    int count;
    const char* names[4];
    const char* beyond;  // ParamName of the number after the names
  };
  // Parameter count and names are checked separately because they can differ: MfLp and MfBr report
  // two parameters, yet still give "Gain" as the name of a third. "Treshold" is the spelling the
  // effect really returns, so correcting it here alone would fail the test.
  const Case cases[] = {
      {"Lpf1", 1, {"Cutoff"}, nullptr},
      {"Lpf2", 2, {"Cutoff", "Resonance"}, nullptr},
      {"Hpf2", 2, {"Cutoff", "Resonance"}, nullptr},
      {"MfLp", 2, {"Cutoff", "Q Factor", "Gain"}, nullptr},
      {"MfBr", 2, {"Cutoff", "Q Factor", "Gain"}, nullptr},
      {"MfEq", 3, {"Cutoff", "Q Factor", "Gain"}, nullptr},
      {"MfHs", 3, {"Cutoff", "Q Factor", "Gain"}, nullptr},
      {"EDly", 2, {"Delay Time", "Feedback"}, nullptr},
      {"DstA", 2, {"Treshold", "Drive"}, nullptr},
      {"DstB", 1, {"Drive"}, nullptr},
      {"LoFi", 2, {"Lo-Fi Samplerate", "Bit Reduction"}, "?"},
      {"VlPn", 4, {"Left Gain", "Left Panning", "Right Gain", "Right Panning"}, nullptr},
      {"Rvb2", 3, {"Reverb Time", "Reflecting", "Damping"}, nullptr},
  };
  for (const Case& c : cases) {
    AudioPlugIn& instance = Make(c.code);
    EXPECT_EQ(EffectParamCount(instance), c.count) << c.code;
    // Counts the names checked so far and so ends as the offset of the first number past them. For
    // Lpf1 it ends at 1 and kOwnParam + 1 is asked for next; for VlPn all four entries are used
    // and it ends at 4.
    int named = 0;
    for (const char* name : c.names) {
      // Entries of names left out of a row are null through aggregate initialisation, so the first
      // null ends the row.
      if (name == nullptr) break;
      EXPECT_STREQ(GetEffectParamName(instance, kOwnParam + named), name) << c.code;
      ++named;
    }
    const char* beyond = GetEffectParamName(instance, kOwnParam + named);
    // Past its names Lo-Fi answers "?" where the other effects in the table answer null. A caller
    // that prints a name has to be ready for null.
    if (c.beyond == nullptr) {
      EXPECT_EQ(beyond, nullptr) << c.code;
    } else {
      EXPECT_STREQ(beyond, c.beyond) << c.code;
    }
    // No effect in the table has more than four parameters of its own, so offset 4 is out of range
    // for each: the text is "?" and the value 0.
    EXPECT_EQ(Display(instance, kOwnParam + 4), "?") << c.code;
    EXPECT_EQ(GetEffectParam(instance, kOwnParam + 4), 0.0f) << c.code;
    // Numbers 4 to 19 belong to no parameter.
    EXPECT_EQ(GetEffectParamName(instance, 5) == nullptr, c.beyond == nullptr) << c.code;
    // Make takes the first free slot, so freeing slot 0 after each case puts the next instance
    // there again and keeps the fixed 0 correct.
    RemovePlugIn(project(), 0);
  }
}

TEST_F(CatalogueTest, ANewInstanceShowsItsCommonParameters) {
  AudioPlugIn& instance = Make("Rvb1");
  EXPECT_EQ(Display(instance, kWetDryParam), "100.00000 %");
  EXPECT_EQ(Display(instance, kGainParam), "0.0 dB");
  EXPECT_EQ(Display(instance, kBalanceParam), "Center");
  EXPECT_EQ(Display(instance, kBypassParam), "OFF");
  EXPECT_STREQ(GetEffectParamName(instance, 0), "Wet/Dry");
  EXPECT_STREQ(GetEffectParamName(instance, 3), "Bypass");
  char text[kParamTextSize] = "kept";
  // A negative number leaves the caller's buffer as it was, unlike a number past the parameters,
  // which gives "?".
  GetEffectParamDisplay(instance, -1, text);
  EXPECT_STREQ(text, "kept");
  // The shared buffer serves callers without one.
  EXPECT_STREQ(GetEffectParamDisplay(instance, kBypassParam, nullptr), "OFF");
  // Balance has its centre at 0.5, so 0.25 lies halfway between the centre and the left end and
  // reads as 50 %.
  SetEffectParam(instance, kBalanceParam, 0.25f);
  EXPECT_EQ(Display(instance, kBalanceParam), "50 % Left");
  SetEffectParam(instance, kGainParam, 0.0f);
  EXPECT_EQ(Display(instance, kGainParam), "-oo dB");
}

// Bypass is stored as a switch, not as the value given: 0.5 reads back as 1 and 0.49 as 0.
// ProcessEffect answers 0 for a bypassed instance, which tells the caller that the output block
// holds no result; RunLeft in the fixture then takes the input instead.
TEST_F(CatalogueTest, BypassTurnsOnFromHalfAndStopsProcessing) {
  AudioPlugIn& instance = Make("Lpf1");
  SetEffectParam(instance, kBypassParam, 0.5f);
  EXPECT_EQ(GetEffectParam(instance, kBypassParam), 1.0f);
  EXPECT_EQ(Display(instance, kBypassParam), "ON");
  StereoBlock in(64);
  StereoBlock out(64);
  in.Fill(std::vector<float>(64, 0.5f));
  EXPECT_EQ(ProcessEffect(instance, in.Pair(), out.Pair(), 64), 0);
  SetEffectParam(instance, kBypassParam, 0.49f);
  EXPECT_EQ(GetEffectParam(instance, kBypassParam), 0.0f);
  EXPECT_NE(ProcessEffect(instance, in.Pair(), out.Pair(), 64), 0);
  // Common parameters are stored as given, without clamping.
  SetEffectParam(instance, kWetDryParam, 1.5f);
  EXPECT_EQ(GetEffectParam(instance, kWetDryParam), 1.5f);
  // A negative number is ignored when set and reads as 0, so the 0.3 must not turn up anywhere.
  SetEffectParam(instance, -1, 0.3f);
  EXPECT_EQ(GetEffectParam(instance, -1), 0.0f);
}

TEST_F(CatalogueTest, BalanceActsOnTheWetSignalOnly) {
  AudioPlugIn& instance = Make("Lpf1");
  EffectInstance& effect = AsEffect(instance);
  // Half wet gives 0.5 to the dry and the wet gains before balance. Balance then lowers only the
  // wet side it turns away from: at 0.25 the right side keeps 0.25 / 0.5 = half, so 0.5 becomes
  // 0.25, and at 1 the left wet gain is 0. The dry gains stay at 0.5 throughout.
  SetEffectParam(instance, kWetDryParam, 0.5f);
  struct Case {
    float balance;
    float wetLeft;
    float wetRight;
  };
  for (const Case c : {Case{0.5f, 0.5f, 0.5f}, Case{0.25f, 0.5f, 0.25f}, Case{1.0f, 0.0f, 0.5f}, Case{0.0f, 0.5f, 0.0f}}) {
    SetEffectParam(instance, kBalanceParam, c.balance);
    const WetDryGains g = ComputeWetDryGains(effect);
    EXPECT_FLOAT_EQ(g.dryLeft, 0.5f) << c.balance;
    EXPECT_FLOAT_EQ(g.dryRight, 0.5f) << c.balance;
    EXPECT_FLOAT_EQ(g.wetLeft, c.wetLeft) << c.balance;
    EXPECT_FLOAT_EQ(g.wetRight, c.wetRight) << c.balance;
  }
}

// All wet at the unity fader leaves the wet signal as it is, whether the
// fader holds unity exactly or a value that rounds to its step.
TEST_F(CatalogueTest, UnityGainsAreExactAtAndNearTheUnityFader) {
  AudioPlugIn& instance = Make("Lpf1");
  // Unity is step 100 of 127. 100.3 and 99.7 both round to 100 and give exactly 1, while step 110
  // gives (110 / 100) squared = 1.21.
  const struct {
    float fader;
    float wet;
  } cases[] = {{kUnityFader, 1.0f}, {100.3f / 127.0f, 1.0f}, {99.7f / 127.0f, 1.0f}, {110.0f / 127.0f, 1.21f}};
  for (const auto& c : cases) {
    SetEffectParam(instance, kGainParam, c.fader);
    const WetDryGains g = ComputeWetDryGains(AsEffect(instance));
    // A new instance is fully wet, so the dry gains have to be exactly 0; a small remainder would
    // leak input into the output.
    EXPECT_EQ(g.dryLeft, 0.0f) << c.fader;
    EXPECT_EQ(g.dryRight, 0.0f) << c.fader;
    EXPECT_FLOAT_EQ(g.wetLeft, c.wet) << c.fader;
    EXPECT_FLOAT_EQ(g.wetRight, c.wet) << c.fader;
  }
}

TEST_F(CatalogueTest, RunsOutOfSlotsAfterFifteen) {
  // Slots are handed out in ascending order from 0. Once all are taken the next insert returns -1
  // and tells the user, whichever effect was asked for.
  for (int k = 0; k < kPlugInSlotCount; ++k) EXPECT_EQ(InsertPlugIn(project(), CodeOf("Rvb3")), k);
  EXPECT_EQ(InsertPlugIn(project(), CodeOf("VlPn")), -1);
  EXPECT_TRUE(ShowedMessage("Out of audio plugin slots\nMaximum 15 audio plugins in this version"));
}

TEST_F(CatalogueTest, AnEffectWhoseInitFailsIsNotCreated) {
  // Makes every init fail, so that SetMixerSlotPlugin has to undo what it began. The plug-in slot,
  // the project's plug-in list and the mixer slot must all be empty afterwards, or one of them
  // would refer to an instance that never started.
  TheSoundObjectSeams().plugIns.initInstance = [](AudioPlugIn*, FourCC) { return false; };
  EXPECT_EQ(SetMixerSlotPlugin(project(), 0, 0, 0, CodeOf("Rvb1"), nullptr), nullptr);
  EXPECT_EQ(project()->slots.plugIns[0], nullptr);
  EXPECT_EQ(project()->plugIns, nullptr);
  EXPECT_EQ(project()->mixer.slots[0][0][0], 0u);
  EXPECT_TRUE(ShowedMessage("Couldn't start the effect 'Rvb1'"));
}

TEST_F(CatalogueTest, MessagesAreUnderstoodOnlyWhenTheyAreThePlugInsOwn) {
  AudioPlugIn& instance = Make("EDly");
  // -1 means the message was understood and 0 that it was not. The second code is looked at only
  // under kPlugInMessage: a reset sent under "KEYB" gives 0, as does an unknown code under the
  // right message.
  for (const char* sub : {"INIT", "EXIT", "RSET"}) EXPECT_EQ(SendEffectMessage(instance, kPlugInMessage, CodeOf(sub)), -1);
  EXPECT_EQ(SendEffectMessage(instance, kPlugInMessage, CodeOf("XXXX")), 0);
  EXPECT_EQ(SendEffectMessage(instance, CodeOf("KEYB"), kResetMessage), 0);
}

}  // namespace
}  // namespace velto::test
