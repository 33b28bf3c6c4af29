// Instruments in the Synth Rack as the program plays them: a track whose
// player is a rack slot sounds through the instrument the chooser put
// there, routed onto the desk's channels, and the slot's meter moves; the
// rack's instruments, their state and their routing live in the project
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/FilesFixture.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/synthrack/SynthChooser.h"
#include "plugins/synthrack/SynthOutputRouting.h"
#include "plugins/vst/VstEffect.h"
#include "SynthRackFixture.h"
#include "EffectsInProjects.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Plays a one-track song through a Synth Rack slot on the fake output device and judges the result
// by counting loud samples on each side and reading the slots' meters. A rendering test first gets
// a database index from AddInstrument, hands it to ApplySynthChoice, sets the slot's routing, and
// only then builds and renders the song. One test does not render: it saves a project whose rack
// has been changed and inspects the copy read back.
constexpr std::int64_t kRackSongFrames = 44100;
const fs::path kRealInstrument = "/usr/lib/vst/Kars-vst.so";

class SynthRackRenderTest : public SynthRackEngineTest {
 protected:
  // A song whose track 0 plays a long note through rack slot `slot`.
  void SongOnRackSlot(int slot) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song);
    Sequence* sequence = MakeSequence("Synth", kEndless);
    AddSongPart(song, sequence, 0, 0, kEndless);
    // The player id ties the track to the slot, so the track's notes go to whatever instrument the
    // slot holds when the song is rendered.
    song->trackPlayers[0] = SynthRackPlayerId(slot, 0);
    AddNoteWith(sequence, 10, 60, 3000);
  }

  // The song rendered through the fake device: its interleaved samples.
  std::vector<std::int16_t> RenderSong() {
    std::vector<std::int16_t> samples = PlaySongFromStart(kRackSongFrames, 1024, false);
    // Stopped before the samples are judged, and so before TearDown empties the slot the track
    // plays through.
    StopPlayer(EventSource::User);
    return samples;
  }

  // Interleaved samples alternate between the sides, so the walk starts at `side` (0 or 1) and
  // steps by 2. Only a magnitude above 100 counts: {150, 0, -101, 100} gives 2 for side 0 and 0
  // for side 1.
  static std::int64_t LoudSamples(const std::vector<std::int16_t>& samples, int side) {
    std::int64_t loud = 0;
    for (std::size_t i = static_cast<std::size_t>(side); i < samples.size(); i += 2) loud += std::abs(samples[i]) > 100;
    return loud;
  }
};

TEST_F(SynthRackRenderTest, AChosenInstrumentPlaysTheNotesOfItsSlotsTrackIntoTheDesk) {
  const std::int32_t synth = AddInstrument(TestPlugIn("TestSynth"));
  ASSERT_GE(synth, 0);
  ASSERT_EQ(ApplySynthChoice(2, synth), -1);
  ASSERT_NE(SynthSlotPlugin(project(), 2), nullptr);
  ResetSynthOutputRouting(project(), 2);
  // The test's synth says nothing of its outputs: each takes a channel, centred.
  EXPECT_EQ(RoutedChannel(project()->synthRouting[2], 0), 0);
  EXPECT_EQ(RoutedChannel(project()->synthRouting[2], 1), 1);
  EXPECT_EQ(RoutedPan(project()->synthRouting[2], 1), kCentrePan);
  SongOnRackSlot(2);
  const std::vector<std::int16_t> samples = RenderSong();
  // Each frame holds two samples, so 44100 frames need at least 88200.
  ASSERT_GE(samples.size(), static_cast<std::size_t>(2 * kRackSongFrames));
  // More than 11025 of the side's 44100 samples must be loud, so a short click is not enough.
  EXPECT_GT(LoudSamples(samples, 0), kRackSongFrames / 4);
  EXPECT_GT(LoudSamples(samples, 1), kRackSongFrames / 4);
  float left = 0.0f;
  float right = 0.0f;
  ReadPeakMeter(SynthRackMeters()[2], left, right, 0);
  EXPECT_GT(left, 0.2f) << "the slot's meter moves";
  ReadPeakMeter(SynthRackMeters()[0], left, right, 0);
  EXPECT_EQ(left, 0.0f) << "an empty slot's does not";
}

TEST_F(SynthRackRenderTest, AnInstrumentRoutedToNoOutputIsNotHeard) {
  ASSERT_EQ(ApplySynthChoice(0, AddInstrument(TestPlugIn("TestSynth"))), -1);
  // Both of the synth's outputs must be cut off; one left on a channel could still reach the mix.
  SetRoutedChannel(project()->synthRouting[0], 0, kNoSynthOutput);
  SetRoutedChannel(project()->synthRouting[0], 1, kNoSynthOutput);
  SongOnRackSlot(0);
  EXPECT_EQ(LoudSamples(RenderSong(), 0), 0);
}

TEST_F(SynthRackRenderTest, TheSameInstrumentAgainChangesNothingAndNoSynthEmptiesTheSlot) {
  const std::int32_t synth = AddInstrument(TestPlugIn("TestSynth"));
  ASSERT_EQ(ApplySynthChoice(1, synth), -1);
  AudioPlugIn* first = SynthSlotPlugin(project(), 1);
  // The answer is -1 when the slot changed and 0 when it did not. The unchanged pointer below
  // shows that the instrument was not made anew.
  EXPECT_EQ(ApplySynthChoice(1, synth), 0);
  EXPECT_EQ(SynthSlotPlugin(project(), 1), first);
  // An index of -1 is the choice of no synth, not an error.
  EXPECT_EQ(ApplySynthChoice(1, -1), -1);
  EXPECT_EQ(SynthSlotPlugin(project(), 1), nullptr);
  EXPECT_EQ(ApplySynthChoice(1, 99), 0) << "no such entry";
}

TEST_F(SynthRackRenderTest, OnlyEnabledInstrumentsAreOfferedUnderTheirGroups) {
  AddInstrument(TestPlugIn("TestGain"));
  const std::int32_t synth = AddInstrument(TestPlugIn("TestSynth"));
  ASSERT_GE(synth, 0);
  SynthChoice rows[8];
  // The database holds two entries, but TestGain is an effect and gets no row: what remains is the
  // empty choice, a heading and TestSynth.
  ASSERT_EQ(ListSynthChoices(rows, 8), 3);
  EXPECT_EQ(rows[0].kind, SynthChoice::NoSynth);
  EXPECT_STREQ(rows[1].text, "Vst Synths");
  EXPECT_EQ(rows[1].kind, SynthChoice::Heading);
  EXPECT_STREQ(rows[2].text, "TestSynth");
  GetPlugInEntry(synth)->enabled = 0;
  // With its only instrument switched off the heading goes too, leaving the empty choice.
  EXPECT_EQ(ListSynthChoices(rows, 8), 1);
}

// A real instrument from the system's packages, where installed.
TEST_F(SynthRackRenderTest, ARealInstrumentSoundsInTheRack) {
  if (!fs::exists(kRealInstrument)) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
  const std::int32_t kars = AddInstrument(kRealInstrument);
  ASSERT_GE(kars, 0);
  ASSERT_EQ(ApplySynthChoice(0, kars), -1);
  ResetSynthOutputRouting(project(), 0);
  SongOnRackSlot(0);
  const std::vector<std::int16_t> samples = RenderSong();
  EXPECT_GT(LoudSamples(samples, 0) + LoudSamples(samples, 1), 1000);
}

class SynthRackProjectTest : public EffectsProjectTest {
 protected:
  void TearDown() override {
    ClearPlugInDatabase();
    FilesTest::TearDown();
  }
};

TEST_F(SynthRackProjectTest, TheRacksInstrumentsAndTheirRoutingAreSavedAndRead) {
  const std::int32_t synth = AddInstrument(TestPlugIn("TestSynth"));
  ASSERT_GE(synth, 0);
  AudioPlugIn* instrument = SetSynthSlotPlugin(project(), 3, "TestSynth");
  ASSERT_NE(instrument, nullptr);
  // Program 2 is the state to look for after the reading.
  vst::Dispatch(VstEffectOf(*instrument), vst::effSetProgram, 0, 2);
  SetRoutedChannel(project()->synthRouting[3], 0, 5);
  SetRoutedPan(project()->synthRouting[3], 1, 90);
  // Output 1 has a pan of 90 but no channel, which shows that the file keeps the pan of an
  // unrouted output.
  SetRoutedChannel(project()->synthRouting[3], 1, kNoSynthOutput);
  Project* read = SaveAndRead("rack.vlt");
  ASSERT_NE(read, nullptr);
  AudioPlugIn* again = SynthSlotPlugin(read, 3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(vst::Dispatch(VstEffectOf(*again), vst::effGetProgram), 2) << "its state came back";
  EXPECT_EQ(RoutedChannel(read->synthRouting[3], 0), 5);
  EXPECT_EQ(RoutedChannel(read->synthRouting[3], 1), kNoSynthOutput);
  EXPECT_EQ(RoutedPan(read->synthRouting[3], 1), 90);
  EXPECT_EQ(SynthSlotPlugin(read, 0), nullptr);
}

}  // namespace
}  // namespace velto::test
