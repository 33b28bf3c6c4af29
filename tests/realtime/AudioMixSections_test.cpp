// The mixing desk's signal flow over the engine's buffers: fader positions,
// mutes, sends, routing, meters and slices at mixing-desk events; the
// Synth Rack instruments; the render of one block.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "AudioEngineFixture.h"
#include "model/objects/MidiWords.h"
#include "realtime/player/OutputRings.h"

namespace velto::test {
namespace {

// Runs whole blocks through the engine and checks what arrives at the far end. A test fills
// channel buffers with a constant or writes events into the output rings, sets up the project's
// mixer or rack, calls MixSections, RenderInstruments or RenderAudioBlock, and then reads buffers,
// meters and settings. Plain functions installed in the engine's plug-in seams take the place of
// plug-ins. They receive no test object, so they leave what they saw in function-local statics,
// which the SetUp methods empty again.
constexpr float kSectionsUnity = 100.0f / 127.0f;
constexpr std::int32_t kFrames = 256;

// What the recording insert effect saw: the largest sample at each slot.
std::vector<float>& EffectInputs() {
  // The static outlives a single test, so AudioMixSectionsTest::SetUp empties it; otherwise the
  // size check in the fader test could count calls made during an earlier test.
  static std::vector<float> inputs;
  return inputs;
}

// Appends one value per call, the first left sample, so the order in the vector is the order in
// which the slots ran. One sample is enough because the strips are fed a constant.
std::int32_t RecordingEffect(AudioPlugIn*, StripBuffers in, StripBuffers, std::int32_t) {
  EffectInputs().push_back(IsAudible(*in.left) ? in.left->data[0] : 0.0f);
  return 0;  // writes nothing: the strip keeps its pair
}

// An effect that inverts the pair into the scratch pair.
std::int32_t InvertingEffect(AudioPlugIn*, StripBuffers in, StripBuffers out, std::int32_t frames) {
  for (int side = 0; side < 2; ++side) {
    const AudioBuffer& from = side == 0 ? *in.left : *in.right;
    AudioBuffer& to = side == 0 ? *out.left : *out.right;
    // A side that is not audible may hold stale samples, so zeros are written for it instead of an
    // inverted copy.
    for (std::int32_t i = 0; i < frames; ++i) to.data[i] = IsAudible(from) ? -from.data[i] : 0.0f;
    // Length and state are set along with the samples: without an audible state the inverted
    // samples would count as silence for the next reader of the buffer.
    to.frames = frames;
    to.state = kBufferUnscannedSignal;
  }
  // 1 reports that the result lies in the out pair, in contrast to the 0 of RecordingEffect.
  return 1;
}

// Gives the tests silent channel buffers of kFrames frames and one plug-in record to place in
// slots. SynthRackTest builds on it and puts the same record into another plug-in slot.
class AudioMixSectionsTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that method alone, so without this check the
    // lines below would run although the engine did not start.
    if (HasFatalFailure()) return;
    EffectInputs().clear();
    ResetBufferGroup(BufferGroup::Channels, kFrames);
  }

  // Puts a plug-in instance into plug-in slot `slot` and insert slot k of a strip.
  void InsertPlugIn(int section, int strip, int k, int slot = 0) {
    // The project gets a bare pointer to the fixture's member. Calls with the default slot share
    // this one record, so several insert slots can run the same plug-in.
    project()->slots.plugIns[slot] = &plugIn_;
    // The insert slot's word joins the kind of entry with the index of the plug-in slot; it does
    // not hold the plug-in itself.
    Mixer().slots[section][strip][k] = kSlotPlugInEntry | static_cast<std::uint32_t>(slot);
  }
  // Sets the entry and its level together. The default level has gain 1, so a sent signal arrives
  // unchanged. `aux` is not checked here, which lets a test ask for a number past the eight
  // strips.
  void Send(int section, int strip, int k, int aux, float level = kSectionsUnity) {
    Mixer().slots[section][strip][k] = kSlotSendEntry | static_cast<std::uint32_t>(aux);
    Mixer().sendVolume[section][strip][k] = level;
  }

  // Takes plugIn_ out of the project before the base TearDown, because the record belongs to the
  // fixture. The whole array is searched since SynthRackTest uses slot 3 and InsertPlugIn slot 0
  // by default.
  void TearDown() override {
    for (AudioPlugIn*& slot : project()->slots.plugIns) {
      if (slot == &plugIn_) slot = nullptr;
    }
    AudioEngineTest::TearDown();
  }

  AudioPlugIn plugIn_{};
};

// Follows one signal through three routings: Outputs strip 0 to pair 0, the same strip to pair 3,
// and at last a channel without a route.
TEST_F(AudioMixSectionsTest, AChannelReachesTheDevicePairThroughItsOutputStrip) {
  FeedStrip(0, 0.5f, kFrames);
  MixSections(kFrames);
  // Reading the last frame catches a mix that stops short of the end of the block.
  EXPECT_FLOAT_EQ(At(Device(0, 0), kFrames - 1), 0.5f);
  EXPECT_FLOAT_EQ(At(Device(0, 1), kFrames - 1), 0.5f);
  EXPECT_FALSE(IsAudible(Device(1, 0)));
  Mixer().output[kOutputsSection][0] = 3;
  FeedStrip(0, 0.5f, kFrames);
  MixSections(kFrames);
  // Pair 0 held signal after the previous block, so this also shows that old device samples do not
  // carry over.
  EXPECT_FALSE(IsAudible(Device(0, 0)));
  EXPECT_FLOAT_EQ(At(Device(3, 0), 0), 0.5f);
  Mixer().output[kChannelsSection][0] = -1;  // no route
  FeedStrip(0, 0.5f, kFrames);
  MixSections(kFrames);
  EXPECT_FALSE(IsAudible(Device(3, 0)));
}

// The fader position is the number of insert slots that run ahead of the fader. With 3, slots 0 to
// 2 see the fed 1.0 and slots 3 to 7 see 1.0 x 0.4096.
TEST_F(AudioMixSectionsTest, TheFaderPositionSplitsTheInsertSlots) {
  Mixer().pads[kChannelsSection][0].mainVolume = 0.5f;  // 0.4096
  Mixer().faderPosition[kChannelsSection][0] = 3;
  for (int k = 0; k < kMixerSlotCount; ++k) InsertPlugIn(kChannelsSection, 0, k);
  TheAudioPlugInSeams().processEffect = RecordingEffect;
  FeedStrip(0, 1.0f, kFrames);
  MixSections(kFrames);
  // ASSERT rather than EXPECT, since the loop below indexes eight entries.
  ASSERT_EQ(EffectInputs().size(), 8u);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(EffectInputs()[static_cast<std::size_t>(k)], k < 3 ? 1.0f : 0.4096f, 1e-6f) << k;
  // The fader acts once: a second pass would leave 0.4096 x 0.4096, about 0.168.
  EXPECT_NEAR(At(Device(0, 0), 0), 0.4096f, 1e-6f);
}

TEST_F(AudioMixSectionsTest, MutedStripsStaySilent) {
  struct Case {
    std::int8_t count;
    std::int8_t override;
    bool audible;
  };
  // A count above 0 mutes, be it 1 or 2, and an override of 1 lets the strip sound in spite of the
  // count.
  const Case cases[] = {{0, 0, true}, {1, 0, false}, {2, 0, false}, {1, 1, true}};
  // Positions 0 and 8 put the fader before the first and after the last of the eight insert slots,
  // so the mute has to hold at both extremes.
  for (const int position : {0, 8}) {
    for (const Case& c : cases) {
      Mixer().faderPosition[kChannelsSection][0] = static_cast<std::uint8_t>(position);
      Mixer().muteSolo[kChannelsSection][0][0] = c.count;
      Mixer().muteSolo[kChannelsSection][0][1] = c.override;
      FeedStrip(0, 0.5f, kFrames);
      MixSections(kFrames);
      EXPECT_EQ(IsAudible(Device(0, 0)), c.audible) << position << " " << int{c.count} << " " << int{c.override};
    }
  }
}

// Tries an odd and an even number of effects, because the pair that holds the signal changes with
// each effect that writes. Over three slots 0.5 becomes -0.5, 0.5 and -0.5; an effect fed from the
// wrong pair would lose a change of sign.
TEST_F(AudioMixSectionsTest, InsertEffectsPingPongThroughTheScratchPairs) {
  InsertPlugIn(kChannelsSection, 0, 0);
  InsertPlugIn(kChannelsSection, 0, 1);
  InsertPlugIn(kChannelsSection, 0, 2);
  TheAudioPlugInSeams().processEffect = InvertingEffect;
  FeedStrip(0, 0.5f, kFrames);
  MixSections(kFrames);
  EXPECT_FLOAT_EQ(At(Device(0, 0), 10), -0.5f);  // three inversions
  Mixer().slots[kChannelsSection][0][2] = 0;
  FeedStrip(0, 0.5f, kFrames);
  MixSections(kFrames);
  EXPECT_FLOAT_EQ(At(Device(0, 0), 10), 0.5f);
}

TEST_F(AudioMixSectionsTest, SendsGoFromChannelsToAnyAuxAndFromAuxOnlyUpwards) {
  struct Case {
    int section;
    int strip;
    int aux;
    bool reaches;
  };
  // The aux groups route to device pair 1; the source strip routes nowhere.
  const Case cases[] = {{kChannelsSection, 0, 5, true},
                        {kAuxSection, 5, 2, false},
                        {kAuxSection, 2, 5, true},
                        {kAuxSection, 3, 2, false},
                        {kOutputsSection, 0, 4, false},
                        {kChannelsSection, 0, 9, false}};
  // Traced for the aux case 2 to 5: channel 7 sends to aux 2, aux 2 sends to aux 5, aux 5 goes to
  // Outputs strip 1 and from there to pair 1. For 5 to 2 the second send points downwards and pair
  // 1 stays silent.
  for (const Case& c : cases) {
    Mixer() = MixerStripSettings{};
    for (int section = 0; section < 3; ++section) {
      for (int strip = 0; strip < 8; ++strip) {
        // A straight pass at gain 1: left input hard left, right input hard right, balance in the
        // centre. The level at the end can then be compared with the fed one directly.
        Mixer().pads[section][strip] = {kSectionsUnity, 0.0f, kSectionsUnity, 1.0f, kSectionsUnity, 0.5f};
        // With no route by default, signal can reach pair 1 only by way of the target aux group.
        Mixer().output[section][strip] = -1;
      }
    }
    // The remainder keeps the index inside the array for aux 9. It also routes group 1, so a send
    // to 9 that wrapped round to 1 would be heard and fail the case.
    Mixer().output[kAuxSection][c.aux % 8] = 1;  // the target aux group into Outputs strip 1
    Mixer().output[kOutputsSection][1] = 1;       // and on to device pair 1
    // A Channels strip is fed directly; an aux group through a send from
    // channel 7, an Outputs strip through channel 7's route.
    if (c.section == kAuxSection) Send(kChannelsSection, 7, 0, c.strip);
    if (c.section == kOutputsSection) Mixer().output[kChannelsSection][7] = static_cast<std::int8_t>(c.strip);
    // Slot 1, whereas the feeding send from channel 7 sits in slot 0.
    Send(c.section, c.strip, 1, c.aux);
    ResetBufferGroup(BufferGroup::Channels, kFrames);
    FeedStrip(c.section == kChannelsSection ? c.strip : 7, 0.25f, kFrames);
    MixSections(kFrames);
    EXPECT_EQ(IsAudible(Device(1, 0)), c.reaches) << c.section << " " << c.strip << " -> " << c.aux;
    if (c.reaches) {
      EXPECT_FLOAT_EQ(At(Device(1, 0), 0), 0.25f);
    }
  }
}

TEST_F(AudioMixSectionsTest, MixingDeskEventsCutTheBlockAtTheirFrame) {
  constexpr std::int32_t n = 1024;
  ResetBufferGroup(BufferGroup::Channels, n);
  FeedStrip(0, 0.5f, n);
  // Volume of channel strip 0 to 0 at frame 100.
  WriteOutputRing(AudioClockRings(), 100, MixerPlayerId(kChannelsSection, 0, 15), kControllerEvent,
                  MidiWord(0xB0, 7, 0), 0, 0);
  MixSections(n);
  const std::vector<float> left = Samples(Device(0, 0));
  // The block falls into two slices: frames 0 to 99 keep the old volume and frames 100 to 1023
  // have the new one.
  for (std::int32_t i = 0; i < n; ++i) ASSERT_FLOAT_EQ(left[static_cast<std::size_t>(i)], i < 100 ? 0.5f : 0.0f) << i;
  // The event changes the project's setting itself, so the next block starts out silent.
  EXPECT_EQ(Mixer().pads[kChannelsSection][0].mainVolume, 0.0f);
  EXPECT_TRUE(AudioClockRings().Ring(OutputRingKind::Mixer).IsEmpty());

  // Back up at frame 600: silence first, then signal (the slice before is cleared).
  ResetBufferGroup(BufferGroup::Channels, n);
  FeedStrip(0, 0.5f, n);
  // Controller 7 is the MIDI channel volume. Its value 100 gives 100/127, the position with gain
  // 1, so the fed 0.5 returns unchanged from frame 600 on.
  WriteOutputRing(AudioClockRings(), 600, MixerPlayerId(kChannelsSection, 0, 15), kControllerEvent,
                  MidiWord(0xB0, 7, 100), 0, 0);
  MixSections(n);
  const std::vector<float> again = Samples(Device(0, 0));
  // Frame 599 is the last of the silent slice; an event applied one frame early would show here.
  EXPECT_EQ(again[599], 0.0f);
  EXPECT_EQ(again[0], 0.0f);
  EXPECT_FLOAT_EQ(again[600], 0.5f);
  EXPECT_FLOAT_EQ(again[n - 1], 0.5f);
}

TEST_F(AudioMixSectionsTest, TheShownSectionFeedsTheStripMeters) {
  MixerStripMeters().section.store(kChannelsSection);
  FeedStrip(2, 0.75f, kFrames);
  MixSections(kFrames);
  float left = 0.0f;
  float right = 0.0f;
  ReadPeakMeter(MixerStripMeters().meters[2], left, right, 0);
  EXPECT_FLOAT_EQ(left, 0.75f);
  // Strip 3 was not fed, so a reading here would mean that strip 2 had reached a neighbour's
  // meter.
  ReadPeakMeter(MixerStripMeters().meters[3], left, right, 0);
  EXPECT_EQ(left, 0.0f);

  MixdownRunning.store(true);  // a MixDown feeds no meter
  // Drops the 0.75 of the block before, so that the reading of 0 below speaks for the MixDown
  // block alone.
  InitPeakMeter(MixerStripMeters().meters[2]);
  FeedStrip(2, 0.75f, kFrames);
  MixSections(kFrames);
  ReadPeakMeter(MixerStripMeters().meters[2], left, right, 0);
  EXPECT_EQ(left, 0.0f);
}

TEST_F(AudioMixSectionsTest, ASwitchedOffEngineDeliversSilenceWithoutVoices) {
  Patch* patch = MakePatch(ConstantWave(4096, 8000));
  ASSERT_NE(Start(patch), nullptr);
  // Both values count as switched off, 48 as well as 0; the -1 further down is the state in which
  // the engine renders.
  for (const std::int32_t state : {48, 0}) {
    AudioEngineState.store(state);
    RenderAudioBlock(kFrames);
    for (int i = 0; i < kGroupBufferCount; ++i) EXPECT_FALSE(IsAudible(GroupBuffer(BufferGroup::DeviceOutputs, i)));
    EXPECT_EQ(FirstActiveVoice()->position, 0);  // not computed
  }
  AudioEngineState.store(-1);
  RenderAudioBlock(kFrames);
  // Wave samples are scaled by 1/32768, so 8000 becomes about 0.2441.
  EXPECT_NEAR(At(Device(0, 0), 10), 8000.0f / 32768.0f, 1e-4f);
  // The voice begins at its start and moves on by one block, 256 frames: the two blocks before
  // took nothing from it.
  EXPECT_EQ(FirstActiveVoice()->position, kFrames);
}

// ---- Synth Rack

struct TestInstrument {
  InstrumentInfo info{};
  float level = 0.25f;
  // Holds the latest delivery, as TestEvents replaces the content, while `parameters` grows with
  // each call until SetUp makes a new record.
  std::vector<InstrumentMidiEvent> events;
  std::vector<std::pair<std::int32_t, float>> parameters;
};

TestInstrument& Instrument() {
  static TestInstrument instrument;
  return instrument;
}

// Hands out the info as it stands at the time of the call, so a test can change the id or
// canReplace after SetUp.
bool DescribeTest(AudioPlugIn*, InstrumentInfo& info) {
  info = Instrument().info;
  return true;
}
void TestParameter(AudioPlugIn*, std::int32_t number, float value) { Instrument().parameters.emplace_back(number, value); }
void TestEvents(AudioPlugIn*, const InstrumentMidiEvent* events, std::int32_t count) {
  Instrument().events.assign(events, events + count);
}
// Output o plays level x (o + 1), 0.25 on the first and 0.5 on the second, so that swapped outputs
// can be told apart. Without `replacing` it adds to what the buffer holds, which makes stale
// samples audible.
void TestProcess(AudioPlugIn*, float* const*, float* const* outputs, std::int32_t frames, bool replacing) {
  for (std::int32_t o = 0; o < Instrument().info.outputCount; ++o) {
    for (std::int32_t i = 0; i < frames; ++i) {
      const float value = Instrument().level * static_cast<float>(o + 1);
      outputs[o][i] = replacing ? value : outputs[o][i] + value;
    }
  }
}

class SynthRackTest : public AudioMixSectionsTest {
 protected:
  void SetUp() override {
    AudioMixSectionsTest::SetUp();
    if (HasFatalFailure()) return;
    Instrument() = TestInstrument{};
    Instrument().info = {static_cast<std::int32_t>(MakeCode("Test")), 4, 2, 2, true, false};
    // Starts from a copy of the seams in place, so the entries not set below keep their functions.
    AudioPlugInSeams seams = TheAudioPlugInSeams();
    seams.describeInstrument = DescribeTest;
    seams.setParameter = TestParameter;
    seams.instrumentEvents = TestEvents;
    seams.processInstrument = TestProcess;
    InstallAudioPlugInSeams(seams);
    project()->slots.plugIns[3] = &plugIn_;
    // Rack slot 1 refers to plug-in slot 3; the differing numbers reveal a mix-up of the two
    // indices.
    project()->slots.synthRack[1] = kSynthRackEntry | 3u;
  }
  static PlayerId RackId(int slot, int channel) { return SynthRackPlayerId(slot, channel); }
};

// Up to pan 64 the left side stays full and the right gets pan/64; from 64 on the right is full
// and the left gets (127 - pan)/63. Pan 32 gives the right 0.25 x 32/64 = 0.125, pan 96 gives the
// left 0.25 x 31/63.
TEST_F(SynthRackTest, OutputsArePannedIntoTheirChannelStrips) {
  struct Case {
    std::uint8_t pan;
    float left;
    float right;
  };
  // Output 1 carries 0.25 into strip 4.
  const Case cases[] = {{0, 0.25f, 0.0f},        {32, 0.25f, 0.125f}, {64, 0.25f, 0.25f},
                        {96, 0.25f * 31 / 63, 0.25f}, {127, 0.0f, 0.25f}};
  for (const Case& c : cases) {
    project()->synthRouting[1].strips[0][0] = 4;
    project()->synthRouting[1].strips[0][1] = 255;  // output 2 not routed
    project()->synthRouting[1].pans[0][0] = c.pan;
    ResetBufferGroup(BufferGroup::Channels, kFrames);
    RenderInstruments(kFrames);
    EXPECT_NEAR(At(Channel(4, 0), 5), c.left, 1e-6f) << int{c.pan};
    EXPECT_NEAR(At(Channel(4, 1), 5), c.right, 1e-6f) << int{c.pan};
  }
  float left = 0.0f;
  float right = 0.0f;
  ReadPeakMeter(SynthRackMeters()[1], left, right, 0);
  EXPECT_FLOAT_EQ(left, 0.25f);
}

TEST_F(SynthRackTest, EventsReachTheInstrumentOnItsChannel) {
  struct Case {
    FourCC id;
    std::uint8_t status;
  };
  // The id decides the channel: for "Test" the status goes out on channel nibble 0, for "Vt10" it
  // keeps the 5 of the event, so 0x95 stays 0x95.
  const Case cases[] = {{MakeCode("Test"), 0x90}, {MakeCode("Vt10"), 0x95}};
  for (const Case& c : cases) {
    Instrument().info.uniqueId = static_cast<std::int32_t>(c.id);
    WriteOutputRing(AudioClockRings(), 17, RackId(1, 5), kNoteEvent, MidiWord(0x95, 60, 100), 0, 0);
    WriteOutputRing(TimerClockRings(), 0, RackId(1, 5), kControllerEvent, MidiWord(0xB5, 7, 90), 0, 0);
    WriteOutputRing(AudioClockRings(), 3, RackId(1, 5), kTempoEvent, 0, 0, 0);  // dropped
    RenderInstruments(kFrames);
    // Two of the three events written arrive, as the tempo event has no message for the
    // instrument.
    ASSERT_EQ(Instrument().events.size(), 2u);
    const InstrumentMidiEvent& first = Instrument().events[0];  // the timer clock's first
    EXPECT_EQ(first.midiData[0], (c.status & 0x0F) | 0xB0);
    EXPECT_EQ(first.deltaFrames, 0);
    const InstrumentMidiEvent& note = Instrument().events[1];
    EXPECT_EQ(note.type, 1);
    EXPECT_EQ(note.byteSize, 24);
    EXPECT_EQ(note.deltaFrames, 17);
    EXPECT_EQ(note.midiData[0], c.status);
    EXPECT_EQ(note.midiData[1], 60);
    EXPECT_EQ(note.midiData[2], 100);
  }
}

TEST_F(SynthRackTest, ParametersActAtOnceWithinTheInstrumentsCount) {
  // The ring carries the value as a 32-bit word, so the float travels as its bit pattern and comes
  // back exactly.
  WriteOutputRing(AudioClockRings(), 0, RackId(1, 0), kParameterEvent, 2, std::bit_cast<std::uint32_t>(0.5f), 0);
  // The instrument has 4 parameters, numbered 0 to 3, so number 4 is the first one out of range
  // and is dropped.
  WriteOutputRing(AudioClockRings(), 0, RackId(1, 0), kParameterEvent, 4, std::bit_cast<std::uint32_t>(0.5f), 0);
  RenderInstruments(kFrames);
  ASSERT_EQ(Instrument().parameters.size(), 1u);
  EXPECT_EQ(Instrument().parameters[0].first, 2);
  EXPECT_EQ(Instrument().parameters[0].second, 0.5f);
  EXPECT_TRUE(Instrument().events.empty());
}

TEST_F(SynthRackTest, AtMost512EventsPerBlockAndXProgramsWhole) {
  // Bank select MSB and LSB, then the program: three messages each.
  const std::uint32_t bankThenProgram = MidiWord(4, 2, 3) | (9u << 24);
  // 200 selections would make 600 messages. 170 of them make 510, and the two places left up to
  // 512 cannot take another three.
  for (int i = 0; i < 200; ++i) {
    WriteOutputRing(AudioClockRings(), i, RackId(1, 0), kXProgramEvent, bankThenProgram, 0, 0);
  }
  RenderInstruments(kFrames);
  EXPECT_EQ(Instrument().events.size(), 510u);  // the 171st selection does not fit whole
  EXPECT_EQ(Instrument().events[2].midiData[0], 0xC0);
}

TEST_F(SynthRackTest, AccumulatingInstrumentsGetClearedOutputs) {
  // Makes the engine call the instrument with `replacing` off, so TestProcess adds to its output
  // buffers.
  Instrument().info.canReplace = false;
  project()->synthRouting[1].pans[0][0] = 0;
  RenderInstruments(kFrames);
  // Resets the channel strips but not the instrument's own outputs. If those were not cleared
  // before the second call, 0.25 + 0.25 would arrive as 0.5.
  ResetBufferGroup(BufferGroup::Channels, kFrames);
  RenderInstruments(kFrames);  // stale output samples must not pile up
  EXPECT_FLOAT_EQ(At(Channel(0, 0), 0), 0.25f);
}

}  // namespace
}  // namespace velto::test
