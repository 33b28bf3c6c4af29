// The driver on the host's MIDI system with a real JACK server (dummy
// back-end): output port 1 wired to input port 1, a note and system
// exclusive sent through one and received through the other.
#include <chrono>
#include <memory>
#include <thread>

#include "JackServer.h"
#include "MidiFake.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

void IgnoreInput(void*, platform::MidiInputEvent, std::uint32_t, platform::MidiLongBuffer*) {}



class MidiJackTest : public MidiDriverTest {
 protected:
  void SetUp() override {
    MidiDriverTest::SetUp();
    UseMidiSystem(nullptr);  // the host's ports
  }
  void TearDown() override {
    StopTestTimer();
    CloseMidiInputs();
    CloseMidiOutputs();
    platform::HostMidiSystem().CloseInput(7);
    server_.reset();
    MidiDriverTest::TearDown();
  }

  std::unique_ptr<JackServer> server_;
};

TEST_F(MidiJackTest, ANoteAndSysexGoFromOutputPortOneToInputPortOne) {
  // A port of our own for output port 1 to open on, as a device would be.
  platform::MidiSystem& host = platform::HostMidiSystem();
  std::string why;
  server_ = StartJackServerFor(
      [&](JackServer&) {
        return host.OpenInput(7, platform::kMidiUnconnectedDevice, IgnoreInput, nullptr, false) == platform::kMidiOk;
      },
      why);
  ASSERT_NE(server_, nullptr) << why;
  EXPECT_STREQ(platform::HostMidiSystemName(), "JACK") << server_->Log();
  MidiOutDevice[0] = FindDevice(ListMidiOutputs, ":MIDI In 8");
  ASSERT_GE(MidiOutDevice[0], 0);
  CountOutputPorts();
  OpenMidiOutputs();
  ASSERT_TRUE(MidiOutputIsOpen(0));

  // Input port 1 on output port 1.
  MidiInDevice[0] = FindDevice(ListMidiInputs, ":MIDI Out 1");
  ASSERT_GE(MidiInDevice[0], 0);
  RecordSysexPort = 0;
  OpenMidiInputs();
  ASSERT_TRUE(MidiInputIsOpen(0));

  // The test reads the driver's rings itself: the timer's periods move the
  // ports' messages into them, and no engine tick takes them out.
  RunTimerOnTestClock([] {});
  std::vector<std::uint8_t> longSysex(300, 0x21);
  longSysex.front() = 0xF0;
  longSysex.back() = 0xF7;
  const std::vector<std::uint8_t> shortSysex = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
  SendShortMidi(0, MidiWord(0x90, 60, 100));
  ASSERT_NE(QueueSysexOutput(0, longSysex.data(), static_cast<std::int32_t>(longSysex.size())), nullptr);
  ASSERT_NE(QueueSysexOutput(0, shortSysex.data(), static_cast<std::int32_t>(shortSysex.size())), nullptr);

  // The server's own threads carry the bytes: the timer's periods run until
  // everything has arrived and been counted.
  std::vector<std::uint32_t> notes;
  std::vector<std::vector<std::uint8_t>> messages;
  const auto everythingArrived = [&] {
    TimerPeriod();
    MidiInputEntry entry{};
    while (MidiInputRing().Pop(entry)) notes.push_back(entry.word);
    std::uint8_t* message = nullptr;
    while (SysexMessageRing().Pop(message)) messages.emplace_back(message + 1, message + 1 + message[0]);
    return !notes.empty() && !messages.empty() && MidiCounters().inLongDone.load() >= 3u &&
           MidiCounters().sysexDone.load() >= 2u;
  };
  const bool arrived = WaitFor(everythingArrived);
  // A server that lost its cycles on a busy machine may have dropped what
  // was in the ports then: nothing can be judged about our side.
  if (!arrived && server_->LostCycles()) {
    GTEST_SKIP() << "the server lost cycles (XRun); the server said:\n" << server_->Log();
  }
  EXPECT_TRUE(arrived)
      << notes.size() << " notes, " << messages.size() << " messages, " << MidiCounters().inLongDone.load()
      << " buffers back, " << MidiCounters().sysexDone.load() << " sysex sent; the server said:\n"
      << server_->Log();
  EXPECT_EQ(notes, (std::vector<std::uint32_t>{MidiWord(0x90, 60, 100)}));
  ASSERT_EQ(messages.size(), 1u);  // the long one is beyond 255 bytes and dropped
  EXPECT_EQ(messages[0], shortSysex);
  EXPECT_EQ(MidiCounters().inData.load(), 1u);
  EXPECT_EQ(MidiCounters().inLongDone.load(), 3u);  // 256 + 44 bytes, then 11
  EXPECT_EQ(MidiCounters().sysexDone.load(), 2u);
  EXPECT_EQ(SysexCounters().ignored.load(), 300u - 255u);
}

TEST(MidiHostTest, WithoutJackOrAlsaThereAreNoDevicesAndOpeningIsRefused) {
  // This machine has no ALSA sequencer; with no JACK server named either,
  // the host system must answer, not abort.
  ::setenv("JACK_DEFAULT_SERVER", "velto-no-such-server", 1);
  platform::MidiSystem& host = platform::HostMidiSystem();
  if (host.InputCount() == 0 && std::string(platform::HostMidiSystemName()).empty()) {
    EXPECT_EQ(host.OutputCount(), 0);
    EXPECT_NE(host.OpenOutput(0, 0), platform::kMidiOk);
    EXPECT_NE(host.OpenInput(0, 0, IgnoreInput, nullptr, true), platform::kMidiOk);
    EXPECT_FALSE(host.ErrorText(platform::kMidiNoSystem).empty());
  }
  EXPECT_EQ(host.SendShort(0, MidiWord(0x90, 1, 1)), platform::kMidiNotOpen);
  ::unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace velto::test
