// What the mixing desk's strips change is heard at once: a song rendered
// offline through the desk, with the built-in reverb put into a Channels
// slot by the slot chooser's choice, a strip muted, a strip soloed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "plugins/effects/EffectCatalogue.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/PlugInOffers.h"
#include "plugins/editor/PlugInChoosers.h"
#include "plugins/vst/PlugInDatabase.h"
#include "files/FilesSeams.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/PathHost.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "plugins/EffectsRenderTest.h"
#include "realtime/RenderFixture.h"
#include "sound/mixer/StripActions.h"

namespace velto::test {
namespace {

constexpr std::int64_t kFrames = 44100;
// Half of this, frame 15000, also serves below as the start of an earlier window on the tail.
constexpr std::int64_t kTailFrom = 30000;  // long after the short sounds ended

// Gives every test the same song: two equal bursts, one on each of the first two strips. A test
// changes the desk, renders the song again from its start and compares the energy in a window of
// frames, or the samples themselves.
class DeskStripsTest : public EffectsRenderTest {
 protected:
  void SetUp() override {
    EffectsRenderTest::SetUp();
    // A failed ASSERT in the base's SetUp returns only from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    ClearPlugInDatabase();
    // A short burst on strip 0 and one on strip 1, each ending in a tenth of a second.
    Patch* first = Burst(0);
    Patch* second = Burst(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto [a, b] = TwoTrackSong(IdOf(first), IdOf(second));
    // Both notes have the same values, so the bursts sound together and differ only in their
    // strip. The solo test relies on this when it compares one with the other.
    AddNoteWith(a, 10, 60, 240);
    AddNoteWith(b, 10, 60, 240);
  }

  void TearDown() override {
    // Covers every slot of strip 0, where the tests put their effects. Clearing a slot that is
    // already empty must answer Done as well.
    for (int slot = 0; slot < kMixerSlotCount; ++slot) EXPECT_EQ(EditMixerSlots(project(), kChannelsSection, 0, slot, kClearSlot), Outcome::Done);
    ClearPlugInDatabase();
    RenderTest::TearDown();
  }

  // 4000 frames at 100 frames a period make 40 whole periods, so the wave ends close to zero. No
  // loop is set, unlike a held sound, so the burst ends by itself. A failed wave comes back as
  // null, which SetUp asserts on.
  Patch* Burst(int strip) {
    Wave* wave = MakeWave(4000, 1, [](int f, int) {
      return static_cast<int>(std::lround(12000 * std::sin(2.0 * 3.14159265358979 * f / 100.0)));
    });
    if (wave == nullptr) return nullptr;
    Patch* patch = MakePatch(wave);
    patch->output = static_cast<std::uint8_t>(strip);
    return patch;
  }

  std::vector<std::int16_t> RenderSong() { return PlaySongFromStart(kFrames, 512); }

  // The sum of squares over the frames from `from` up to but without `to`. Samples are interleaved
  // left and right, hence the factor 2. A render that is too short just adds less. The squares are
  // whole numbers and their sum stays far below 2^53 for one render, so it is exact, and 0.0 means
  // that every sample was zero.
  static double Energy(const std::vector<std::int16_t>& samples, std::int64_t from, std::int64_t to) {
    double sum = 0.0;
    for (std::int64_t i = 2 * from; i < 2 * to && i < static_cast<std::int64_t>(samples.size()); ++i) {
      sum += static_cast<double>(samples[static_cast<std::size_t>(i)]) * samples[static_cast<std::size_t>(i)];
    }
    return sum;
  }

  // A built-in effect's choice is its position in the menu added to a base code, so the position
  // is looked up by type rather than fixed here.
  static std::uint32_t ReverbChoice() {
    const auto menu = EffectMenu();
    for (std::size_t i = 0; i < menu.size(); ++i) {
      if (menu[i].code == MakeCode("Rvb1")) return kBuiltInEntryCode + static_cast<std::uint32_t>(i);
    }
    return 0;
  }
};

TEST_F(DeskStripsTest, TheChosenReverbRingsOnAfterTheSoundsEnd) {
  const std::vector<std::int16_t> dry = RenderSong();
  ASSERT_GT(Energy(dry, 0, 8000), 0.0);
  EXPECT_EQ(Energy(dry, kTailFrom, kFrames), 0.0) << "without an effect the tail is silent";

  EXPECT_EQ(ApplySlotChoice(kChannelsSection, 0, 0, ReverbChoice()), -1);
  AudioPlugIn* reverb = MixerSlotPlugin(project(), kChannelsSection, 0, 0);
  ASSERT_NE(reverb, nullptr);
  EXPECT_EQ(reverb->type, MakeCode("Rvb1"));
  const std::vector<std::int16_t> wet = RenderSong();
  // 1e6 over these 15000 stereo frames is an average level of only about 6 sample steps: the check
  // asks for a tail that is there, not for a loud one.
  EXPECT_GT(Energy(wet, kTailFrom / 2, kTailFrom), 1e6) << "the reverb's tail is heard";
}

TEST_F(DeskStripsTest, MuteAndSoloSilenceTheRightStrips) {
  const double both = Energy(RenderSong(), 0, 8000);
  ASSERT_GT(both, 0.0);
  // Strips 0 and 1 are summed into one pair; each alone is about half of it.
  SetStripMute(*project(), kChannelsSection, 0, true);
  const double second = Energy(RenderSong(), 0, 8000);
  EXPECT_GT(second, 0.0);
  EXPECT_LT(second, both);
  // Strip 0 is still muted from above, so this silences the whole song.
  SetStripMute(*project(), kChannelsSection, 1, true);
  EXPECT_EQ(Energy(RenderSong(), 0, 8000), 0.0) << "both muted";
  // Both mutes are lifted first, so that the solo alone decides what is heard.
  SetStripMute(*project(), kChannelsSection, 0, false);
  SetStripMute(*project(), kChannelsSection, 1, false);
  SetStripSolo(*project(), kChannelsSection, 0, true);
  const double first = Energy(RenderSong(), 0, 8000);
  EXPECT_GT(first, 0.0);
  EXPECT_NEAR(first, second, second * 0.01) << "the soloed strip alone, as loud as the other alone";
  SetStripSolo(*project(), kChannelsSection, 0, false);
  // Back at the full level almost exactly: muting and soloing leave nothing behind on the strips.
  EXPECT_NEAR(Energy(RenderSong(), 0, 8000), both, both * 1e-9);
}

// A reverb of the system's VST packages, chosen for a slot as the list
// offers it (the enabled VST effects of the plug-in database).
TEST_F(DeskStripsTest, ARealVstReverbChosenForASlotRingsOn) {
  namespace fs = std::filesystem;
  const fs::path real = "/usr/lib/vst/MVerb-vst.so";
  if (!fs::exists(real)) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
  // The plug-in is copied into the folder VST_PATH names and entered from there. The variable must
  // be set by now, as a path cannot be made from a null pointer.
  const fs::path installed = fs::path(std::getenv("VST_PATH")) / real.filename();
  fs::create_directories(installed.parent_path());
  fs::copy_file(real, installed, fs::copy_options::overwrite_existing);
  ASSERT_NE(AddPlugInEntry(installed.c_str()), nullptr);
  // The entry goes by the file's name without its ending.
  const std::int32_t index = FindPlugInByName("MVerb-vst");
  ASSERT_GE(index, 0);
  const std::vector<std::int16_t> dry = RenderSong();
  EXPECT_EQ(Energy(dry, kTailFrom / 2, kTailFrom), 0.0);
  EXPECT_EQ(ApplySlotChoice(kChannelsSection, 0, 1, kVstEntryCode + static_cast<std::uint32_t>(index)), -1);
  const AudioPlugIn* reverb = MixerSlotPlugin(project(), kChannelsSection, 0, 1);
  ASSERT_NE(reverb, nullptr);
  // A VST effect carries this one common type, where a built-in effect carries its own code.
  EXPECT_EQ(reverb->type, kVstEffectType);
  const std::vector<std::int16_t> wet = RenderSong();
  EXPECT_GT(Energy(wet, 8000, kTailFrom / 2), 1e6) << "the plug-in's reverb follows the bursts";
  EXPECT_NE(wet, dry);
}

// What the desk holds goes into the project file and comes back: the same
// song read back sounds the same, sample for sample.
TEST_F(DeskStripsTest, ADeskSavedAndReadBackSoundsTheSameSampleForSample) {
  namespace fs = std::filesystem;
  ASSERT_EQ(ApplySlotChoice(kChannelsSection, 0, 2, ReverbChoice()), -1);
  // A reference into the live project, so the writes below take effect on the desk directly. The
  // two strips get different values in every pad field, so that strips swapped in the file would
  // change the sound.
  MixerStripSettings& m = project()->mixer;
  m.faderPosition[kChannelsSection][0] = 3;
  m.pads[kChannelsSection][0] = {0.9f, 0.2f, 0.5f, 0.7f, 0.6f, 0.35f};
  m.pads[kChannelsSection][1] = {0.3f, 0.6f, 0.95f, 0.1f, 0.8f, 0.55f};
  m.slots[kChannelsSection][1][0] = kSlotSendEntry + 3;
  m.sendVolume[kChannelsSection][1][0] = 0.75f;
  m.output[kAuxSection][3] = 0;
  const std::vector<std::int16_t> before = RenderSong();

  FilesSeams seams = TheFilesSeams();
  // Completes a copy of the seams, which counts only once it is installed; this has to come before
  // the project is saved and read.
  EffectsForFiles(seams);
  InstallFilesSeams(seams);
  ASSERT_NE(InitFileBuffers(), Outcome::Failed);
  const fs::path file = fs::path(std::getenv("HOME")) / "Desk.Vlt";
  char path[256];
  HostToProgramPath(file.c_str(), path);
  ASSERT_EQ(SaveProject(path), Outcome::Done);
  Project* original = CurrentProject();
  Project* read = ReadProject(path);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(MixerSlotPlugin(read, kChannelsSection, 0, 2), nullptr);
  // Reading leaves the current project as it was. Project and composition have to be switched
  // together, or the render would take its song from one project and its desk from the other.
  SetCurrentProjectPointer(read);
  SetCurrentComposition(read->compositions);
  const std::vector<std::int16_t> after = RenderSong();
  // Changes only the project read back, after its render was kept. If the render still played the
  // original, this would make no difference, and the equality checked below would prove nothing.
  read->mixer.pads[kChannelsSection][0].mainVolume = 0.1f;
  EXPECT_FALSE(RenderSong() == before) << "the render plays the project read back";
  // The original is made current again before the other project is deleted, so the current
  // pointers never refer to freed objects. The comparisons wait until after this, so a failing one
  // cannot skip the clean-up.
  SetCurrentProjectPointer(original);
  SetCurrentComposition(original->compositions);
  DeleteProject(read);
  ResetFilesSeams();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == before) << "the read-back desk sounds different";
  // Shows that the renders agree on a sounding reverb and not on silence.
  EXPECT_GT(Energy(after, kTailFrom / 2, kTailFrom), 1e6);
}

}  // namespace
}  // namespace velto::test
