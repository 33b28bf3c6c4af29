// Values a project file may hold that the program cannot use: a wave's
// locator beyond its samples, a mixing-desk value that is no number. They
// are read as unused or as the desk's own values, never handed on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <cstdint>
#include <limits>

#include "files/FilesFixture.h"
#include "files/ProjectSamples.h"
#include "model/sound/MixerValues.h"
#include "model/objects/Patch.h"
#include "model/objects/Wave.h"

namespace velto::test {
namespace {

constexpr std::int32_t kWaveFrames = 100;

class HostileProjectValues : public FilesTest {
 protected:
  // Saves the current project and reads it back; the loaded one, or null.
  Project* SavedAndRead() {
    EXPECT_EQ(SaveProject(PathOf("hostile.Vlt").c_str()), Outcome::Done);
    return ReadProject(PathOf("hostile.Vlt").c_str());
  }
};

// The program never saves such a locator (its object check refuses it): the
// test writes a good file and puts the hostile frames into its bytes, each
// behind the label that names its locator.
TEST_F(HostileProjectValues, ALocatorBeyondTheWaveIsReadAsUnused) {
  const struct {
    std::int32_t stored;
    std::int32_t read;
  } cases[] = {
      {0, 0},
      {kWaveFrames / 2, kWaveFrames / 2},
      {kWaveFrames, kWaveFrames},  // the end itself
      {kWaveFrames + 1, -1},
      {std::numeric_limits<std::int32_t>::max(), -1},
      {-1, -1},
  };
  static_assert(std::size(cases) <= kWaveLocatorCount);
  ProjectBuilder builder(project(), 1);
  Wave* wave = builder.InternalWave(kWaveFrames, 1);
  ASSERT_NE(wave, nullptr);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    std::snprintf(wave->locators[k].label, sizeof wave->locators[k].label, "Hostl%u", static_cast<unsigned>(k % 100));
    wave->locators[k].frame = 1;
  }
  ASSERT_NE(builder.AddPatch(wave), nullptr);
  ASSERT_EQ(SaveProject(PathOf("hostile.Vlt").c_str()), Outcome::Done) << (Shown().empty() ? "" : Shown().back());
  std::vector<std::uint8_t> bytes = Bytes(HostPathOf("hostile.Vlt"));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const std::string label = "Hostl" + std::to_string(k);
    const auto at = std::search(bytes.begin(), bytes.end(), label.begin(), label.end());
    ASSERT_NE(at, bytes.end()) << label;
    const auto frame = static_cast<std::uint32_t>(cases[k].stored);
    for (int i = 0; i < 4; ++i) at[8 + i] = static_cast<std::uint8_t>(frame >> (24 - 8 * i));
  }
  WriteBytesTo(HostPathOf("hostile.Vlt"), bytes);

  Project* loaded = ReadProject(PathOf("hostile.Vlt").c_str());
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->patches, nullptr);
  const Wave* read = loaded->patches->wave;
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(WaveFrameCount(read), kWaveFrames);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(read->locators[k].frame, cases[k].read) << cases[k].stored;
  }
  DeleteProject(loaded);
}

// A wave cut shorter after its locator was set: the position used stays
// within the samples.
TEST_F(HostileProjectValues, ALocatorPositionStaysWithinTheWave) {
  Wave* wave = NewWave(CurrentProject(), "Cut", kWaveFrames * 2);
  ASSERT_NE(wave, nullptr);
  wave->channels = 1;
  wave->locators[0].frame = kWaveFrames * 10;
  EXPECT_EQ(LocatorPosition(wave, 0, kLocatorStart), kWaveFrames);
}

TEST_F(HostileProjectValues, DeskValuesThatAreNoNumberNeverReachTheDesk) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), kInfinity, -kInfinity};
  Project* made = CurrentProject();
  for (std::size_t i = 0; i < std::size(hostile); ++i) {
    made->mixer.sendVolume[0][0][i] = hostile[i];
    made->mixer.spareSlotValue[0][0][i] = hostile[i];
  }
  made->mixer.pads[0][1].mainVolume = hostile[0];
  made->mixer.pads[0][2].mainVolume = hostile[1];
  made->mixer.pads[0][3].leftPan = hostile[2];

  Project* loaded = SavedAndRead();
  ASSERT_NE(loaded, nullptr);
  for (std::size_t i = 0; i < std::size(hostile); ++i) {
    const float send = loaded->mixer.sendVolume[0][0][i];
    EXPECT_TRUE(send >= 0.0f && send <= 1.0f) << i << ": " << send;
    EXPECT_TRUE(std::isfinite(loaded->mixer.spareSlotValue[0][0][i])) << i;
  }
  EXPECT_EQ(loaded->mixer.pads[0][1].mainVolume, DefaultStripPad().mainVolume);
  EXPECT_EQ(loaded->mixer.pads[0][2].mainVolume, 1.0f);
  EXPECT_EQ(loaded->mixer.pads[0][3].leftPan, 0.0f);
  DeleteProject(loaded);
}

}  // namespace
}  // namespace velto::test
