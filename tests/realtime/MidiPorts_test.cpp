// The MIDI port driver on a fake MIDI system: ports opened and named from
// the settings, input counted and collected in time order, short messages
// sent on output port 1 only.
#include "MidiFake.h"
#include "kernel/messages/MessageBox.h"

namespace velto::test {
namespace {

using MidiPortsTest = MidiDriverTest;

// A port whose device number is missing or -1 is skipped silently. The last box's text is kept
// from before the opening, so a report about port 1 would show up as a changed text.
TEST_F(MidiPortsTest, InputsOpenOnlyForDevicesTheSystemHas) {
  MidiInDevice[0] = 1;
  MidiInDevice[1] = 2;  // beyond the two devices: stays closed, no report
  MidiInDevice[2] = -1;
  const std::string shownBefore = LastShownBox().text;
  OpenMidiInputs();
  EXPECT_TRUE(MidiInputIsOpen(0));
  EXPECT_EQ(fake.in[0].device, 1);
  EXPECT_TRUE(fake.in[0].running);
  EXPECT_FALSE(MidiInputIsOpen(1));
  EXPECT_FALSE(fake.in[1].open);
  EXPECT_FALSE(MidiInputIsOpen(2));
  EXPECT_EQ(LastShownBox().text, shownBefore);
  CloseMidiInputs();
  EXPECT_FALSE(MidiInputIsOpen(0));
  EXPECT_FALSE(fake.in[0].open);
}

TEST_F(MidiPortsTest, OnlyTheSysexPortGetsTheSysexBuffers) {
  struct Case {
    std::int32_t recordSysexPort;
    int buffersOnPort0;
    int buffersOnPort1;
  };
  // All three cases run on the same fake, and the ports are closed at the end of each. The lent
  // total must start from zero at every opening, or port 0 would still show 128 in the second
  // case. With -1 no port records, and nothing is lent.
  for (const Case c : {Case{0, 128, 0}, Case{1, 0, 128}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(c.recordSysexPort);
    RecordSysexPort = c.recordSysexPort;
    MidiInDevice[0] = 0;
    MidiInDevice[1] = 1;
    OpenMidiInputs();
    EXPECT_EQ(fake.in[0].lentTotal, c.buffersOnPort0);
    EXPECT_EQ(fake.in[1].lentTotal, c.buffersOnPort1);
    EXPECT_EQ(fake.in[0].sysex, c.recordSysexPort == 0);
    CloseMidiInputs();
  }
}

TEST_F(MidiPortsTest, ARefusedInputIsReportedAndStaysClosed) {
  fake.refusedInputs = {0};
  MidiInDevice[0] = 0;
  OpenMidiInputs();
  EXPECT_FALSE(MidiInputIsOpen(0));
  EXPECT_NE(LastShownBox().text.find("Couldn't open MidiInDevice-"), std::string::npos);
  EXPECT_NE(LastShownBox().text.find("fake error"), std::string::npos);

  // The second half lets the open succeed and refuses only the start. By then the system's port is
  // already open, so the driver has to close it again instead of just leaving its own port marked
  // closed.
  fake.refusedInputs.clear();
  fake.refusedStarts = {0};
  OpenMidiInputs();
  EXPECT_FALSE(MidiInputIsOpen(0));
  EXPECT_FALSE(fake.in[0].open);  // closed again after the refused start
  EXPECT_NE(LastShownBox().text.find("HARD-"), std::string::npos);
}

// Four outcomes are told apart: a named device, a device that exists but gives no name
// (unavailable, and left closed), no device at all, and a port number out of range, which yields
// an empty string and no placeholder.
TEST_F(MidiPortsTest, OutputsAreNamedFromTheirDevices) {
  fake.outputNames = {"Synth Out", "An output with a name far longer than thirty-one characters", "Gone"};
  fake.unnamedOutputs = {2};
  MidiOutDevice[0] = 0;
  MidiOutDevice[1] = 1;
  MidiOutDevice[2] = 2;
  MidiOutDevice[3] = 7;  // no such device
  OpenMidiOutputs();
  EXPECT_STREQ(MidiOutPortName(0), "Synth Out");
  // This constructor takes the first 31 characters, which is all the driver keeps of a long name.
  // The shortened name does not stop the port from opening.
  EXPECT_STREQ(MidiOutPortName(1), std::string(fake.outputNames[1], 0, 31).c_str());
  EXPECT_STREQ(MidiOutPortName(2), "Unavailable Midi-Port");
  EXPECT_STREQ(MidiOutPortName(3), "No Midi-Out");
  EXPECT_STREQ(MidiOutPortName(4), "No Midi-Out");
  EXPECT_STREQ(MidiOutPortName(9), "");
  EXPECT_TRUE(MidiOutputIsOpen(0));
  EXPECT_TRUE(MidiOutputIsOpen(1));
  EXPECT_FALSE(MidiOutputIsOpen(2));
  EXPECT_FALSE(MidiOutputIsOpen(3));
}

TEST_F(MidiPortsTest, ARefusedOutputIsUnavailableAndReported) {
  fake.refusedOutputs = {0};
  MidiOutDevice[0] = 1;
  OpenMidiOutputs();
  EXPECT_FALSE(MidiOutputIsOpen(0));
  EXPECT_STREQ(MidiOutPortName(0), "Unavailable Midi-Port");
  EXPECT_NE(LastShownBox().text.find("Couldn't open MidiOutDevice-"), std::string::npos);
}

// The enabled run comes first, so the disabled run also shows that the stop before it left no port
// open.
TEST_F(MidiPortsTest, TheEngineOpensThePortsUnlessMidiIsDisabled) {
  DisableAudio = 1;
  MidiInDevice[0] = 0;
  MidiOutDevice[0] = 1;
  for (const std::int32_t disabled : {0, 1}) {
    SCOPED_TRACE(disabled);
    DisableMidi = disabled;
    ASSERT_EQ(StartRealTime(), 1);
    EXPECT_EQ(MidiInputIsOpen(0), disabled == 0);
    EXPECT_EQ(MidiOutputIsOpen(0), disabled == 0);
    StopRealTime(1);
    EXPECT_FALSE(MidiInputIsOpen(0));
    EXPECT_FALSE(MidiOutputIsOpen(0));
  }
  EndTimerPeriod();
}

TEST_F(MidiPortsTest, TheOutputPortCountEndsAtTheLastConfiguredPort) {
  struct Case {
    std::vector<std::int32_t> devices;
    std::int32_t count;
  };
  // The count is the index of the last port with a device, plus one, and gaps before it are
  // included: {-1, -1, 3} has its only device at index 2 and gives 3.
  const Case cases[] = {{{}, 0}, {{0}, 1}, {{-1, -1, 3}, 3}, {{0, -1, -1, -1, -1, -1, -1, 2}, 8}};
  for (const Case& c : cases) {
    // The copy writes only as many ports as the case lists. The rest must be -1, or a device left
    // over from elsewhere could raise the count.
    std::fill(std::begin(MidiOutDevice), std::end(MidiOutDevice), -1);
    std::copy(c.devices.begin(), c.devices.end(), MidiOutDevice);
    CountOutputPorts();
    EXPECT_EQ(MidiOutputPortCount, c.count);
  }
}

TEST_F(MidiPortsTest, ReceivedMessagesAreCountedAndReachTheInputRingAtTheNextPeriod) {
  OpenPortOne();
  platform::UseTestClock(true, 5'000'000);
  fake.Receive(0, MidiWord(0x90, 60, 100));
  fake.ReceiveError(0);
  EXPECT_TRUE(MidiInputRing().IsEmpty());  // still in the port's own ring
  BeginMidiPeriod();
  EndMidiPeriod();
  const std::vector<MidiInputEntry> entries = TakeInput();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].word, MidiWord(0x90, 60, 100));
  EXPECT_EQ(entries[0].time, 5'000'000u);
  EXPECT_EQ(MidiCounters().inData.load(), 1u);
  EXPECT_EQ(MidiCounters().inError.load(), 1u);
  platform::UseTestClock(false);
}

// The three messages are stamped 1000, 1010 and 1020 on ports 1, 0 and 1. Emptying one port after
// the other would give 1, 3, 2 or 2, 1, 3; only a merge by time gives 1, 2, 3.
TEST_F(MidiPortsTest, TwoPortsMergeOldestFirstAndAFullPortRingCountsTheLoss) {
  MidiInDevice[0] = 0;
  MidiInDevice[1] = 1;
  OpenMidiInputs();
  platform::UseTestClock(true, 1000);
  fake.Receive(1, MidiWord(0xB0, 1, 1));
  platform::AdvanceTestClock(10);
  fake.Receive(0, MidiWord(0xB0, 2, 2));
  platform::AdvanceTestClock(10);
  fake.Receive(1, MidiWord(0xB0, 3, 3));
  CollectMidiInput();
  std::vector<int> order;
  for (const MidiInputEntry& entry : TakeInput()) order.push_back(MidiWordByte(entry.word, 1));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

  // The collection above emptied the port's ring, so it takes exactly kMidiInputPortRing messages
  // and the last five are lost.
  for (int i = 0; i < kMidiInputPortRing + 5; ++i) fake.Receive(0, MidiWord(0x90, 1, 1));
  EXPECT_EQ(MidiCounters().inLost.load(), 5u);
  // What the engine's ring has no room for is counted too.
  const std::size_t room = MidiInputRing().Capacity() - 1;
  // Messages that do not fit into the engine's ring add to the same loss counter as the five
  // before, so the two losses are summed below.
  CollectMidiInput();
  EXPECT_EQ(TakeInput().size(), std::min<std::size_t>(room, kMidiInputPortRing));
  EXPECT_EQ(MidiCounters().inLost.load(), 5u + kMidiInputPortRing - std::min<std::size_t>(room, kMidiInputPortRing));
  platform::UseTestClock(false);
}

// No timer runs here, so the message for port 0 goes out within the call. Messages for other
// ports, -1 included, are dropped without being counted as output.
TEST_F(MidiPortsTest, OnlyOutputPortOneTransmits) {
  MidiOutDevice[0] = 0;
  MidiOutDevice[1] = 1;
  CountOutputPorts();
  OpenMidiOutputs();
  SendShortMidi(0, MidiWord(0x90, 60, 1));
  SendShortMidi(1, MidiWord(0x90, 61, 1));
  SendShortMidi(-1, MidiWord(0x90, 62, 1));
  EXPECT_EQ(fake.out[0].shorts, (std::vector<std::uint32_t>{MidiWord(0x90, 60, 1)}));
  EXPECT_TRUE(fake.out[1].shorts.empty());
  EXPECT_EQ(MidiCounters().outData.load(), 1u);
}

TEST_F(MidiPortsTest, TheDispatcherReachesThePortThroughTheDriver) {
  OpenPortOne();
  DispatchUserEvent(0, kNoteEvent, MidiWord(0x90, 64, 90), 0);
  ASSERT_EQ(fake.out[0].shorts.size(), 1u);
  EXPECT_EQ(fake.out[0].shorts[0], MidiWord(0x90, 64, 90));
}

// A call from outside the timer only leaves its message for the next period, so the fake has seen
// nothing until TimerPeriod runs.
TEST_F(MidiPortsTest, WhileTheTimerRunsOtherThreadsHandTheirMessagesToIt) {
  OpenPortOne();
  RunTimerOnTestClock();
  SendShortMidi(0, MidiWord(0xC0, 5, 0));
  EXPECT_TRUE(fake.out[0].shorts.empty());
  TimerPeriod();
  EXPECT_EQ(fake.out[0].shorts, (std::vector<std::uint32_t>{MidiWord(0xC0, 5, 0)}));

  // What is still handed over when the timer stops goes out at the close.
  SendShortMidi(0, MidiWord(0xC0, 6, 0));
  // No period runs after this stop, so the close itself has to send the waiting message before it
  // gives up the port.
  StopTestTimer();
  CloseMidiOutputs();
  EXPECT_EQ(fake.out[0].shorts.size(), 2u);
}

}  // namespace
}  // namespace velto::test
