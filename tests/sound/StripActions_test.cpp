// What the desk's strips do to the project: mute and solo by counts, the
// pad menu's resets, "Move to", the fader position, and the rule strip
// values keep whatever a file held.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "MixingDeskFixture.h"
#include "model/objects/AudioPlugIn.h"
#include "model/sound/MixerValues.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "realtime/door/Recording.h"
#include "realtime/TestRecordRings.h"
#include "realtime/recording/Recording.h"
#include "sound/mixer/DeskSources.h"
#include "sound/mixer/StripActions.h"

namespace velto::test {
namespace {

// Bench for changes made directly on a project's mixer: tests call the strip functions and then
// look at the project's own arrays. The short helpers read section 0 only.
class StripActionsTest : public MixingDeskTest {
 protected:
  void SetUp() override {
    MixingDeskTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // code below would go on with a bench that is half set up.
    if (HasFatalFailure()) return;
    // A plug-in host that makes plain instances named by their type.
    InstallPlainPlugIns(
        [](const AudioPlugIn* instance) { return instance->type == MakeCode("Rvb1") ? "Reverb" : "Delay"; });
  }
  // The last index picks the mute count at 0 and the solo value at 1. The mute entry is a count,
  // not a flag, because several solos can silence the same strip at once.
  std::int8_t Mute(int strip) const { return project_->mixer.muteSolo[0][strip][0]; }
  std::int8_t Solo(int strip) const { return project_->mixer.muteSolo[0][strip][1]; }
  // Counts the occupied entries of the project's plug-in table, which shows whether a replaced
  // plug-in was really removed and not just unlinked from its strip.
  std::int32_t PlugInCount() const {
    std::int32_t n = 0;
    for (const AudioPlugIn* p : project_->slots.plugIns) n += p != nullptr ? 1 : 0;
    return n;
  }
};

// Soloing a strip adds a mute to each other strip in its section, and a soloed strip sounds
// whatever its own count says. With 2 and 5 soloed both are heard although each carries the
// other's mute. Ending the solo on 2 takes back only the mutes it added, so the rest stay silent
// through 5, and strip 2 falls silent too.
TEST_F(StripActionsTest, SoloMutesTheOthersAndCountsBack) {
  SetStripSolo(*project_, 0, 2, true);
  for (int strip = 0; strip < 8; ++strip) {
    EXPECT_EQ(StripMuted(*project_, 0, strip), strip != 2) << strip;
  }
  SetStripSolo(*project_, 0, 5, true);
  for (int strip = 0; strip < 8; ++strip) {
    EXPECT_EQ(StripMuted(*project_, 0, strip), strip != 2 && strip != 5) << strip;
  }
  SetStripSolo(*project_, 0, 2, false);
  for (int strip = 0; strip < 8; ++strip) {
    EXPECT_EQ(StripMuted(*project_, 0, strip), strip != 5) << strip;
  }
  EXPECT_EQ(Mute(2), 1) << "strip 5's solo still counts on strip 2";
  EXPECT_EQ(Solo(2), 0);
  SetStripSolo(*project_, 0, 5, false);
  for (int strip = 0; strip < 8; ++strip) {
    EXPECT_EQ(Mute(strip), 0) << strip;
    EXPECT_FALSE(StripMuted(*project_, 0, strip));
  }
  EXPECT_EQ(project_->mixer.muteSolo[1][0][0], 0) << "other sections stay as they were";
}

// Two mutes need two unmutes, and the third must not take the count to -1, since the next mute
// would then only bring it back to 0 and the strip would still sound. On a soloed strip a mute is
// dropped entirely, so nothing is left over to silence it when the solo ends.
TEST_F(StripActionsTest, MuteCountsAndASoloedStripCannotBeMuted) {
  SetStripMute(*project_, 0, 1, true);
  SetStripMute(*project_, 0, 1, true);
  EXPECT_EQ(Mute(1), 2);
  SetStripMute(*project_, 0, 1, false);
  SetStripMute(*project_, 0, 1, false);
  SetStripMute(*project_, 0, 1, false);
  EXPECT_EQ(Mute(1), 0) << "held at 0";
  SetStripSolo(*project_, 0, 3, true);
  SetStripMute(*project_, 0, 3, true);
  EXPECT_EQ(Mute(3), 0);
  EXPECT_FALSE(StripMuted(*project_, 0, 3));
}

// The rows come in groups of five, four actions and a separator, for Main, Left and Right,
// followed by two rows for all three. The numbered row calls below depend on this order: resets
// sit at 0, 5, 10 and 15.
TEST_F(StripActionsTest, PadMenuRowsAndResets) {
  const std::vector<MenuRow> rows = PadMenuRows(*project_, 0, 4);
  const char* const texts[] = {
      "Reset Main", "Assign MIDI Controller to Main Volume", "Assign MIDI Controller to Main Panning",
      "Write Main into Composition", "#", "Reset Left", "Assign MIDI Controller to Left Volume",
      "Assign MIDI Controller to Left Panning", "Write Left into Composition", "#", "Reset Right",
      "Assign MIDI Controller to Right Volume", "Assign MIDI Controller to Right Panning",
      "Write Right into Composition", "#", "Reset All", "Write All into Composition"};
  ASSERT_EQ(rows.size(), std::size(texts));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    EXPECT_STREQ(rows[row].label, texts[row]) << row;
    EXPECT_EQ(static_cast<bool>(rows[row].action), texts[row][0] != '#') << "a separator does nothing: " << row;
  }
  EXPECT_EQ(std::vector<std::int32_t>(std::begin(kWriteAllControllers), std::end(kWriteAllControllers)),
            (std::vector<std::int32_t>{7, 10, 20, 21, 22, 23}));

  // A reference into the project, so what the row actions write shows here. The six values are
  // left volume and pan, right volume and pan, then main volume and pan; all differ from the reset
  // values, so an untouched one can be told from one that was reset.
  MixerStripPad& pad = project_->mixer.pads[0][4];
  pad = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  rows[0].action();  // Reset Main
  EXPECT_FLOAT_EQ(pad.mainVolume, 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(pad.mainPan, 0.5f);
  EXPECT_FLOAT_EQ(pad.leftVolume, 0.1f) << "the others stay";
  rows[5].action();  // Reset Left
  EXPECT_FLOAT_EQ(pad.leftVolume, 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(pad.leftPan, 0.0f);
  EXPECT_FLOAT_EQ(pad.rightPan, 0.4f);
  pad = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  rows[15].action();  // Reset All
  // Each side has its own neutral panning: left 0, right 1 and main 0.5, while the volumes all go
  // to 100/127.
  EXPECT_FLOAT_EQ(pad.rightVolume, 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(pad.rightPan, 1.0f);
  EXPECT_FLOAT_EQ(pad.leftPan, 0.0f);
  EXPECT_FLOAT_EQ(pad.mainPan, 0.5f);
  // Controller numbers select strip values: 23 reads the right panning that was just reset to 1,
  // and 73 reads the send volume at index 3.
  EXPECT_FLOAT_EQ(StripControllerValue(*project_, 0, 4, 23), 1.0f);
  project_->mixer.sendVolume[0][4][3] = 0.25f;
  EXPECT_FLOAT_EQ(StripControllerValue(*project_, 0, 4, 73), 0.25f);
}

// The arguments name section, strip and slot, first of the source and then of the target. The
// reverb moves from 0/0/1 onto the delay at 1/3/6, so the table must drop from two plug-ins to
// one. The send volume is copied along with the slot, not moved.
TEST_F(StripActionsTest, MovingOntoAnOccupiedSlotRemovesThePlugInItReplaces) {
  AudioPlugIn* reverb = SetMixerSlotPlugin(project_, 0, 0, 1, MakeCode("Rvb1"), nullptr);
  AudioPlugIn* delay = SetMixerSlotPlugin(project_, 1, 3, 6, MakeCode("EDly"), nullptr);
  ASSERT_NE(reverb, nullptr);
  ASSERT_NE(delay, nullptr);
  project_->mixer.sendVolume[0][0][1] = 0.75f;
  EXPECT_EQ(PlugInCount(), 2);
  EXPECT_EQ(MoveMixerSlot(*project_, 0, 0, 1, 1, 3, 6), Outcome::Done);
  EXPECT_EQ(MixerSlotPlugin(project_, 1, 3, 6), reverb);
  EXPECT_EQ(project_->mixer.slots[0][0][1], 0u);
  EXPECT_EQ(PlugInCount(), 1) << "the delay went with its slot, no plug-in is left without one";
  EXPECT_FLOAT_EQ(project_->mixer.sendVolume[1][3][6], 0.75f);
  EXPECT_FLOAT_EQ(project_->mixer.sendVolume[0][0][1], 0.75f) << "it stays at the old place too";
}

// A send is stored as kSlotSendEntry plus the aux group's index. The refused move must leave both
// ends as they were, and the same send then moves into the aux section, which shows that the
// target section alone caused the refusal. That move empties the source, so the last one has
// nothing to take.
TEST_F(StripActionsTest, ASendNeverMovesIntoTheOutputs) {
  project_->mixer.slots[0][2][0] = kSlotSendEntry + 4;
  EXPECT_EQ(MoveMixerSlot(*project_, 0, 2, 0, kOutputsSection, 2, 0), Outcome::Failed);
  EXPECT_EQ(project_->mixer.slots[0][2][0], kSlotSendEntry + 4);
  EXPECT_EQ(project_->mixer.slots[2][2][0], 0u);
  EXPECT_EQ(MoveMixerSlot(*project_, 0, 2, 0, kAuxSection, 2, 0), Outcome::Done);
  EXPECT_EQ(project_->mixer.slots[1][2][0], kSlotSendEntry + 4);
  EXPECT_EQ(MoveMixerSlot(*project_, 0, 2, 0, 0, 3, 0), Outcome::Failed) << "an empty slot has nothing to move";
}

// Damages one strip in every way at once and checks each repair. Numbers out of range go to the
// nearest limit (-2 to 0, 3 and 7 to 1), but NaN fails every comparison and so needs a replacement
// of its own: 100/127 for volumes, the neutral side for the right panning, 0 for sends. Valid
// values such as the 0.25 panning must come through unchanged.
TEST_F(StripActionsTest, StripValuesFromAFileAreMadeSound) {
  MixerStripSettings& m = project_->mixer;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fills the whole name and leaves no terminator, so strlen may be used on it only after
  // validation has cut it to 15 characters.
  std::memset(m.names[0][1], 'x', kMixerStripNameSize);
  m.pads[0][1] = {nan, -2.0f, 3.0f, nan, nan, 0.25f};
  m.faderPosition[0][1] = 200;
  m.output[0][1] = 99;
  m.muteSolo[0][1][0] = -5;
  m.sendVolume[0][1][2] = nan;
  m.sendVolume[0][1][3] = 7.0f;
  // The first four slots name a plug-in that does not exist, a send past the eight aux groups, or
  // an entry of no known kind, and all are cleared to 0. The fifth is a valid send and stays.
  m.slots[0][1][0] = kSlotPlugInEntry + 14;  // no plug-in there
  m.slots[0][1][1] = kSlotPlugInEntry + 400;
  m.slots[0][1][2] = kSlotSendEntry + 9;
  m.slots[0][1][3] = 0x07000001u;
  m.slots[0][1][4] = kSlotSendEntry + 2;
  m.slots[2][5][0] = kSlotSendEntry + 2;  // kept as the file has it; the render passes it by
  ValidateMixerStrips(*project_);
  EXPECT_EQ(std::strlen(m.names[0][1]), 15u);
  const MixerStripPad pad = m.pads[0][1];
  EXPECT_FLOAT_EQ(pad.leftVolume, 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(pad.leftPan, 0.0f);
  EXPECT_FLOAT_EQ(pad.rightVolume, 1.0f);
  EXPECT_FLOAT_EQ(pad.rightPan, 1.0f);
  EXPECT_FLOAT_EQ(pad.mainVolume, 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(pad.mainPan, 0.25f);
  EXPECT_EQ(m.faderPosition[0][1], 8);
  EXPECT_EQ(m.output[0][1], -1);
  EXPECT_EQ(m.muteSolo[0][1][0], 0);
  EXPECT_FLOAT_EQ(m.sendVolume[0][1][2], 0.0f);
  EXPECT_FLOAT_EQ(m.sendVolume[0][1][3], 1.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.slots[0][1][k], 0u) << k;
  EXPECT_EQ(m.slots[0][1][4], kSlotSendEntry + 2);
  EXPECT_EQ(m.slots[2][5][0], kSlotSendEntry + 2);
}

// What feeds a strip depends on its section: sends from channels for an aux group, strips routed
// to it for an output, and patches for a channel. Each send slot gives a line of its own, so
// Drums, with two sends to group 2, appears twice.
TEST_F(StripActionsTest, SourcesOfEachSection) {
  MixerStripSettings& m = project_->mixer;
  std::strcpy(m.names[0][0], "Drums");
  std::strcpy(m.names[0][3], "Bass");
  std::strcpy(m.names[1][2], "Verb");
  m.slots[0][0][1] = kSlotSendEntry + 2;
  m.slots[0][0][5] = kSlotSendEntry + 2;
  m.slots[0][3][0] = kSlotSendEntry + 2;
  m.slots[1][1][0] = kSlotSendEntry + 2;  // another aux group's send is not listed
  // With -1 no strip is routed to a numbered output, so only the two set to 4 below can be listed
  // for output 4.
  for (int strip = 0; strip < 8; ++strip) m.output[0][strip] = m.output[1][strip] = -1;
  m.output[0][3] = 4;
  m.output[1][2] = 4;
  Patch* patch = NewPatch(project_, true);
  ASSERT_NE(patch, nullptr);
  patch->output = 6;
  using Lines = std::vector<std::string>;
  EXPECT_EQ(MixerStripSources(*project_, kAuxSection, 2),
            (Lines{"Audio Mixdesk channel 'Drums'", "Audio Mixdesk channel 'Drums'", "Audio Mixdesk channel 'Bass'"}));
  EXPECT_EQ(MixerStripSources(*project_, kOutputsSection, 4),
            (Lines{"Audio Mixdesk channel 'Bass'", "Audio Mixdesk aux-group 'Verb'"}));
  const Lines patches = MixerStripSources(*project_, kChannelsSection, 6);
  ASSERT_EQ(patches.size(), 1u);
  // A search that may only match at position 0, which tests for the prefix; the rest of the text
  // is the patch's own name.
  EXPECT_EQ(patches[0].rfind("Patch '", 0), 0u) << patches[0];
  EXPECT_TRUE(MixerStripSources(*project_, kChannelsSection, 5).empty());
}

// While recording, what the desk changes becomes the events that repeat it.
class DeskRecordingTest : public StripActionsTest {
 protected:
  void SetUp() override {
    StripActionsTest::SetUp();
    if (HasFatalFailure()) return;
    // Recording starts only once the base bench is complete, so nothing from the set-up ends up
    // among the recorded events.
    rings_.Attach(kRecordMidi);
  }
  void TearDown() override {
    // Undone in reverse order of SetUp, so recording has ended before the project is taken down.
    // GoogleTest calls this even when SetUp returned early.
    TestRecordRings::Release();
    StripActionsTest::TearDown();
  }
  static std::vector<Event> Recorded() { return TestRecordRings::Recorded(); }

 private:
  TestRecordRings rings_;
};

// A mute records one event, but a solo changes what the whole section lets through and records one
// for each of its eight strips. With the two controllers that makes 11, in the order of the calls,
// which the fixed indexes below rely on. Mute data is 0xFF for silent and 0 for sounding.
TEST_F(DeskRecordingTest, MuteSoloAndControllersAreRecordedForTheStrip) {
  SetStripMute(*project_, kAuxSection, 1, true);
  SetStripSolo(*project_, kAuxSection, 3, true);
  RecordDeskController(MixerPlayerId(kAuxSection, 3, kMixerStripItself), 21, 0.5f);
  RecordDeskController(MixerPlayerId(kAuxSection, 3, kMixerStripItself), 73, 2.0f);
  const std::vector<Event> events = Recorded();
  ASSERT_EQ(events.size(), 1u + 8u + 2u);
  EXPECT_EQ(events[0].type, kPlayerMuteEvent);
  EXPECT_EQ(events[0].player, MixerPlayerId(kAuxSection, 1, kMixerStripItself));
  EXPECT_EQ(events[0].data, 0xFFu);
  for (int strip = 0; strip < 8; ++strip) {
    const Event& e = events[static_cast<std::size_t>(1 + strip)];
    EXPECT_EQ(e.type, kPlayerMuteEvent);
    EXPECT_EQ(e.player, MixerPlayerId(kAuxSection, strip, kMixerStripItself));
    EXPECT_EQ(e.data, strip == 3 ? 0u : 0xFFu) << "strip " << strip << " as it now sounds";
  }
  EXPECT_EQ(events[9].type, kControllerEvent);
  // 0.5 of 127 is 63.5 and is rounded up to 64. 0xB0 is the MIDI control change status on the
  // first channel.
  EXPECT_EQ(events[9].data, PackMidiWord(0xB0, 21, 64, 0));
  EXPECT_EQ(events[10].data, PackMidiWord(0xB0, 73, 127, 0)) << "held to full scale";
}

}  // namespace
}  // namespace velto::test
