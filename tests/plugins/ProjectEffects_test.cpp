// Effects in the inserts of a project file: every built-in effect saved,
// read back and rendered gives the same samples; an effect the catalogue
// does not know is named with the project, and the rest of the project opens.
#include <algorithm>
#include <filesystem>

#include "EffectFixture.h"
#include "EffectsInProjects.h"
#include "files/FilesFixture.h"
#include "plugins/PlugInOffers.h"

namespace velto::test {
namespace {

class ProjectEffectsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    if (HasFatalFailure()) return;
    WireEffectsIntoProjects();
    ResetPreviousReverbLengths();
  }
  void TearDown() override {
    FilesTest::TearDown();
    ResetPreviousReverbLengths();
  }

  // Every parameter of the instance moved off its default, differently per slot.
  static void MoveParameters(AudioPlugIn& instance, int seed) {
    SetEffectParam(instance, kWetDryParam, 0.6f + 0.01f * static_cast<float>(seed));
    SetEffectParam(instance, kBalanceParam, 0.4f);
    for (int p = 0; p < EffectParamCount(instance); ++p) {
      SetEffectParam(instance, kOwnParam + p, 0.15f + 0.1f * static_cast<float>(p) + 0.02f * static_cast<float>(seed));
    }
  }

  // A signal through the instance: a burst of sine and then silence.
  static std::vector<float> Render(AudioPlugIn& instance) {
    std::vector<float> input = Sine(440.0, 44100, 6000, 0.6);
    input.resize(12000, 0.0f);
    StereoBlock in(300);
    StereoBlock out(300);
    std::vector<float> result;
    for (std::size_t done = 0; done < input.size(); done += 300) {
      std::vector<float> left(input.begin() + static_cast<std::ptrdiff_t>(done),
                              input.begin() + static_cast<std::ptrdiff_t>(done + 300));
      std::vector<float> right(left);
      for (float& sample : right) sample *= -0.5f;
      in.Fill(left, right);
      out.Silence(kBufferSilent);
      const bool processed = ProcessEffect(instance, in.Pair(), out.Pair(), 300) != 0;
      for (int i = 0; i < 300; ++i) {
        result.push_back(processed ? out.Left()[static_cast<std::size_t>(i)] : left[static_cast<std::size_t>(i)]);
        result.push_back(processed ? out.Right()[static_cast<std::size_t>(i)] : right[static_cast<std::size_t>(i)]);
      }
    }
    return result;
  }

  // Puts the codes into the Channels, Aux and Outputs inserts, saves and reads back.
  void RoundTrip(const std::vector<const char*>& codes, const std::string& file) {
    std::vector<std::pair<int, int>> places;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const int section = static_cast<int>(i % 3);
      const int strip = static_cast<int>(i / 3);
      const int slot = static_cast<int>(i % 8);
      AudioPlugIn* instance = SetMixerSlotPlugin(project(), section, strip, slot, CodeOf(codes[i]), nullptr);
      ASSERT_NE(instance, nullptr) << codes[i];
      MoveParameters(*instance, static_cast<int>(i));
      if (IsReverb(*instance)) ChooseReverbMenuRow(*instance, kVariationRow);
      places.emplace_back(section * 100 + strip, slot);
    }
    Project* original = project();
    Project* read = SaveAndRead(file);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const int section = places[i].first / 100;
      const int strip = places[i].first % 100;
      AudioPlugIn* before = MixerSlotPlugin(original, section, strip, places[i].second);
      AudioPlugIn* after = MixerSlotPlugin(read, section, strip, places[i].second);
      ASSERT_NE(after, nullptr) << codes[i];
      EXPECT_EQ(after->type, before->type);
      for (int p : {0, 1, 2, 3, 20, 21, 22, 23}) EXPECT_EQ(GetEffectParam(*after, p), GetEffectParam(*before, p)) << codes[i] << p;
      if (IsReverb(*before)) {
        EXPECT_EQ(GetReverbLengths(*after), GetReverbLengths(*before));
      }
      // The original restarts from its reset state, as the read one starts.
      SendEffectMessage(*before, kPlugInMessage, kResetMessage);
      EXPECT_EQ(Render(*after), Render(*before)) << codes[i];
    }
  }
};

TEST_F(ProjectEffectsTest, EveryBuiltInEffectIsSavedReadAndRenderedAlike) {
  RoundTrip({"Lpf1", "Lpf2", "MfLp", "Hpf2", "MfHp", "MfBp", "MfBr", "MfEq", "MfLs", "MfHs", "EDly", "DstA", "DstB",
             "LoFi", "VlPn"},
            "first.Vlt");
}

TEST_F(ProjectEffectsTest, TheReverbsAreSavedReadAndRenderedAlike) {
  RoundTrip({"Rvb1", "Rvb2", "Rvb3", "MfEq"}, "reverbs.Vlt");
}

TEST_F(ProjectEffectsTest, AProjectWithUnknownEffectsOpensAndNamesThem) {
  const std::filesystem::path seed = std::filesystem::path(VELTO_TEST_SOURCE_DIR) / "fuzz/seeds/ProjectReader_fuzz/rich.Vlt";
  std::filesystem::copy_file(seed, HostPathOf("rich.Vlt"));
  Project* read = ReadProject(PathOf("rich.Vlt").c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(WasShown("OBJX-2606"));
  // Seven effects the program does not have: one message counts them.
  EXPECT_TRUE(WasShown("Couldn't install 7 PlugIns\nin project 'rich.Vlt'\n(the first: Velto PlugIn 'TstA')"));
  EXPECT_EQ(std::count_if(Shown().begin(), Shown().end(),
                          [](const std::string& s) { return s.starts_with("Couldn't install"); }),
            1);
  EXPECT_NE(read->compositions, nullptr);
}

}  // namespace
}  // namespace velto::test
