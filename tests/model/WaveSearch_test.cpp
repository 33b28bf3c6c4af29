// The searches in a wave's signal and its locators, and the normalisers.
#include <cstring>
#include <vector>

#include "ModelFixture.h"
#include "model/sound/WaveSearch.h"

namespace velto::test {
namespace {

// Every wave here is built in memory and belongs to the project that the base fixture supplies.
class WaveSearchTest : public ModelTest {
 protected:
  // Samples are interleaved, so a frame takes one value per channel: eight values with two
  // channels make four frames. The size given to NewWave and ShrinkWave is in bytes, two per
  // sample.
  Wave* MakeWave(const std::vector<std::int16_t>& samples, int channels) {
    const auto bytes = static_cast<std::int32_t>(samples.size() * 2);
    Wave* wave = NewWave(project(), "Search", bytes);
    ShrinkWave(wave, bytes);
    wave->channels = static_cast<std::uint8_t>(channels);
    std::memcpy(wave->Samples(), samples.data(), samples.size() * 2);
    return wave;
  }
  // The sign changes at frame 2 (3 to -2) and at frame 4 (-4 to 1). Only the second rises, and the
  // closing 0 is no crossing.
  Wave* Example() { return MakeWave({5, 3, -2, -4, 1, 0}, 1); }
  void TearDown() override {
    // The mode is a global that the snapping test changes, so it is put back here for the tests
    // that follow.
    ZeroCrossMatchMode = kMatchRising;
    ModelTest::TearDown();
  }
};

TEST_F(WaveSearchTest, ZeroCrossingsOfTheSixFrameExample) {
  const Wave* w = Example();
  struct Case {
    const char* what;
    std::int32_t got;
    std::int32_t expected;
  };
  // A crossing is the first frame that has the new sign, and -1 means none was found. The next and
  // previous searches leave out the frame they start from, while the nearest search may answer it.
  const Case cases[] = {
      {"next from 0", NextZeroCrossing(w, 0), 2},
      {"next rising from 0", NextRisingZeroCrossing(w, 0), 4},
      {"previous from 4 excludes 4", PrevZeroCrossing(w, 4), 2},
      {"nearest rising at 4 is 4", NearestRisingZeroCrossing(w, 4, false), 4},
      {"nearest from 3: the tie goes back", NearestZeroCrossing(w, 3, false), 2},
      {"next from N-1", NextZeroCrossing(w, 5), -1},
      {"next rising from N", NextRisingZeroCrossing(w, 6), -1},
      {"previous from 0", PrevZeroCrossing(w, 0), -1},
      {"previous rising from -3", PrevRisingZeroCrossing(w, -3), -1},
      {"previous rising from 5", PrevRisingZeroCrossing(w, 5), 4},
      {"next from 2", NextZeroCrossing(w, 2), 4},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(WaveSearchTest, AWaveThatNeverChangesSignHasNoCrossings) {
  // The 0 at frame 3 stands between two positive values, so touching zero without changing sign is
  // not a crossing.
  const Wave* w = MakeWave({1, 2, 3, 0, 4, 5, 6, 7, 8, 9}, 1);  // N = 10
  EXPECT_EQ(NextZeroCrossing(w, 0), -1);
  EXPECT_EQ(PrevZeroCrossing(w, 5), -1);
  EXPECT_EQ(NextRisingZeroCrossing(w, 1), -1);
  EXPECT_EQ(PrevRisingZeroCrossing(w, 9), -1);
  EXPECT_EQ(NearestZeroCrossing(w, 3, false), -1);
  // With true as the last argument, a search that finds nothing answers an end of the wave instead
  // of -1. Frame 3 is 3 away from the start and 7 from the end, so it gets 0.
  EXPECT_EQ(NearestZeroCrossing(w, 3, true), 0);   // 3 <= 10 - 3
  EXPECT_EQ(NearestZeroCrossing(w, 5, true), 0);   // the tie goes back
  EXPECT_EQ(NearestZeroCrossing(w, 6, true), 10);
  // The rising search answers the end, 10, even from frame 0 or before it, so its fallback does
  // not go by distance.
  EXPECT_EQ(NearestRisingZeroCrossing(w, 0, true), 10);
  EXPECT_EQ(NearestRisingZeroCrossing(w, -4, true), 10);
}

TEST_F(WaveSearchTest, MonoReadingsOfStereoAndMonoFrames) {
  // Stereo frames read as half the sum of both channels, rounded down: (-1, 0) gives -1 and (-1,
  // -2) gives -2, where a division that truncates would give 0 and -1. Frames outside the wave
  // read as 0.
  const Wave* stereo = MakeWave({-1, 0, 1, -2, -1, -2, 1, 2}, 2);
  EXPECT_EQ(MonoSampleAt(stereo, 0), -1);
  EXPECT_EQ(MonoSampleAt(stereo, 1), -1);
  EXPECT_EQ(MonoSampleAt(stereo, 2), -2);
  EXPECT_EQ(MonoSampleAt(stereo, 3), 1);
  EXPECT_EQ(MonoSampleAt(stereo, 4), 0);
  EXPECT_EQ(MonoSampleAt(stereo, -1), 0);
  const Wave* mono = MakeWave({-32768, 7}, 1);
  EXPECT_EQ(MonoSampleAt(mono, 0), -32768);
  EXPECT_EQ(MonoSampleAt(mono, 2), 0);
}

TEST_F(WaveSearchTest, ThresholdLevels) {
  // The levels fit 32767 * 10^(dB / 20). For -48 that is about 130.4; for -96 it is about 0.52,
  // which has to come out as 1 and not as 0.
  EXPECT_EQ(ThresholdLevel(-48), 130);
  EXPECT_EQ(ThresholdLevel(0), 32767);
  EXPECT_EQ(ThresholdLevel(-96), 1);
}

TEST_F(WaveSearchTest, TrimToThresholdKeepsTheLoudFramesOfTheHalfOpenRange) {
  // Frame 8 (just after the range) is loud; the range's own tail is quiet.
  const Wave* w = MakeWave({0, 0, 5000, -6000, 7000, 0, 0, 0, 9000, 0}, 1);
  std::int32_t start = 0, end = 8;
  TrimToThreshold(w, start, end, -48, false);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);  // just past frame 4, the last loud one in [0, 8)
  // Both bounds are read and overwritten by the call, so they are set again before each one.
  start = 0, end = 8;
  TrimToThreshold(w, start, end, -48, true);
  EXPECT_EQ(start, 0);  // no rising crossing before frame 2 after frame 0
  EXPECT_EQ(end, 8);    // no rising crossing after frame 4 inside the range
  const Wave* loud = MakeWave({-32768, 0}, 1);
  start = 0, end = 2;
  // The level at 0 is 32767 as well, so a frame that just equals the threshold counts as loud.
  TrimToThreshold(loud, start, end, 0, false);  // -32768 counts as 32767
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
}

TEST_F(WaveSearchTest, LocatorNamesAndSlots) {
  Wave* w = Example();
  char text[256];
  // Giving slot 0 a frame puts it in use. With no label it is named by its number counted from 1,
  // while a free or out-of-range slot takes the name of the default passed in.
  w->locators[0].frame = 3;
  LocatorName(w, 0, kLocatorStart, kLongName, text);
  EXPECT_STREQ(text, "Locator 1");
  LocatorName(w, 0, 0, kShortName, text);
  EXPECT_STREQ(text, "1");
  LocatorName(w, 4, kLocatorStart, kShortName, text);
  EXPECT_STREQ(text, "Start");
  LocatorName(w, 200, kLocatorEnd, kShortName, text);
  EXPECT_STREQ(text, "End");
  LocatorName(w, 200, 0, kLongName, text);
  EXPECT_STREQ(text, "Default");
  EXPECT_EQ(LocatorPosition(w, -1, kLocatorStart), 0);
  EXPECT_EQ(LocatorPosition(w, -1, kLocatorEnd), 6);
  w->locators[9].frame = -7;  // any negative frame is free
  EXPECT_EQ(LocatorPosition(w, 9, kLocatorEnd), 6);
}

TEST_F(WaveSearchTest, AddingFillsTheLowestFreeSlotAndFindingIsCaseSensitive) {
  Wave* w = Example();
  for (int k = 0; k < kWaveLocatorCount; ++k) ASSERT_EQ(AddLocator(w, nullptr, k), k);
  EXPECT_EQ(CountLocators(w), 128);
  EXPECT_EQ(AddLocator(w, "Full", 1), -1);
  // A negative frame frees the slot, and the next locator must go there although every other slot
  // is taken.
  w->locators[3].frame = -1;
  EXPECT_EQ(AddLocator(w, "LpStart", 2), 3);
  EXPECT_EQ(FindLocator(w, "LpStart"), 3);
  EXPECT_EQ(FindLocator(w, "lpstart"), -1);
  // "LpStart" fills all seven characters a label can hold, so a longer name must not match on
  // those seven alone.
  EXPECT_EQ(FindLocator(w, "LpStart+"), -1);
  EXPECT_STREQ(w->locators[0].label, "");
  w->locators[5].frame = -1;
  EXPECT_EQ(AddLocator(w, "TooLongName", 2), 5);
  EXPECT_STREQ(w->locators[5].label, "TooLong");
}

TEST_F(WaveSearchTest, CopyingARangeMakesAnInternalWaveOrNothing) {
  Wave* w = MakeWave({1, 2, 3, 4, 5, 6}, 2);
  std::strcpy(w->sourcePath, "/x.wav");
  const int waves = CountWaves();
  EXPECT_EQ(CopyWaveRange(w, "Empty", 2, 2), nullptr);
  EXPECT_EQ(CopyWaveRange(w, "Beyond", 9, 12), nullptr);
  EXPECT_EQ(CountWaves(), waves);
  // Six stereo samples are three frames, so the end of 99 is cut to 3. Frames 1 and 2 are copied,
  // and the first sample of frame 1 is 3.
  Wave* copy = CopyWaveRange(w, "Part", 1, 99);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(WaveFrameCount(copy), 2);
  EXPECT_EQ(copy->channels, 2);
  EXPECT_STREQ(copy->sourcePath, "");
  EXPECT_EQ(reinterpret_cast<const std::int16_t*>(copy->Samples())[0], 3);
  EXPECT_EQ(copy->locators[0].frame, -1);
}

TEST_F(WaveSearchTest, NormalisingScalesJustBelowFullScale) {
  std::vector<std::int16_t> full = {32767, -100, 0};
  // The peak of 32767 becomes just over 32766, and -100 becomes about -99.997; both are truncated
  // towards zero.
  NormalizeSamples16(full.data(), full.data() + full.size());
  EXPECT_EQ(full[0], 32766);  // by 32768 / 32769
  EXPECT_EQ(full[1], -99);
  std::vector<std::int16_t> silent = {0, 0};
  NormalizeSamples16(silent.data(), silent.data() + silent.size());
  EXPECT_EQ(silent, (std::vector<std::int16_t>{0, 0}));
  // INT32_MIN has no positive counterpart, so it counts as -2147483647. The second value scales to
  // about 15.9995, which reaches 16 only through the added half.
  std::vector<std::int32_t> wide = {INT32_MIN, 1 << 20};
  NormalizeSamples32(wide.data(), wide.data() + wide.size());
  EXPECT_EQ(wide[0], -32766);  // -2147483647 * 32768 / 2147549186 + 0.5, truncated
  EXPECT_EQ(wide[1], 16);
}

TEST_F(WaveSearchTest, SnappingFollowsTheMatchingMode) {
  const Wave* w = Example();
  std::int32_t p = 3;
  ZeroCrossMatchMode = kMatchOff;
  // With matching off, even positions outside the wave must come back unchanged, not clamped.
  for (std::int32_t q : {-5, 7, 3}) {
    p = q;
    SnapToZeroCrossing(w, p);
    EXPECT_EQ(p, q);
  }
  ZeroCrossMatchMode = kMatchAny;
  p = 3;
  SnapToZeroCrossing(w, p);
  EXPECT_EQ(p, 2);
  ZeroCrossMatchMode = kMatchRising;
  p = 3;
  SnapToZeroCrossing(w, p);
  EXPECT_EQ(p, 4);
  p = 1;
  SnapToZeroCrossing(nullptr, p);
  EXPECT_EQ(p, 1);
}

}  // namespace
}  // namespace velto::test
