// The host's MIDI ports while JACK servers come and go in one process. Once
// the JACK library has noticed that a server stopped, the next client opened
// in the process makes it free every client the process has, also clients
// of a server that runs: closing those again crashes, and the library's own
// clean-up can hang when a running server's clients are among them. So no
// client of ours may outlive its server unasked: listing the devices keeps
// none open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "JackServer.h"
#include "platform/jack/JackLibrary.h"
#include "platform/midi/MidiPorts.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

std::atomic<std::uint32_t>& WordThatCameIn() {
  static std::atomic<std::uint32_t> word{0};
  return word;
}

void KeepWord(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what == platform::MidiInputEvent::Short) WordThatCameIn().store(word & 0xFFFFFFu);
}

// The output device that is the host's own input port named `port`.
int OutputDeviceNamed(const std::string& port) {
  platform::MidiSystem& midi = platform::HostMidiSystem();
  const int count = midi.OutputCount();
  for (int device = 0; device < count; ++device) {
    std::string name;
    if (midi.OutputName(device, name) && name.ends_with(port)) return device;
  }
  return -1;
}

class JackServerChangeTest : public ::testing::Test {
 protected:
  static constexpr int kInSlot = 3;
  static constexpr int kOutSlot = 4;

  void TearDown() override {
    CloseLoop();
    server_.reset();
  }

  static void CloseLoop() {
    platform::HostMidiSystem().CloseOutput(kOutSlot);
    platform::HostMidiSystem().CloseInput(kInSlot);
  }

  // Lists the devices, wires an output port to an input port of ours and
  // sends a note through them; true when it arrived.
  static bool ListAndPlayANote() {
    platform::MidiSystem& midi = platform::HostMidiSystem();
    WordThatCameIn().store(0);
    midi.InputCount();
    if (midi.OpenInput(kInSlot, platform::kMidiUnconnectedDevice, KeepWord, nullptr, false) != platform::kMidiOk) return false;
    if (midi.StartInput(kInSlot) != platform::kMidiOk) return false;
    const int device = OutputDeviceNamed(":MIDI In " + std::to_string(kInSlot + 1));
    if (device < 0 || midi.OpenOutput(kOutSlot, device) != platform::kMidiOk) return false;
    const std::uint32_t note = 0x403C90u;  // note on, key 60, velocity 64
    return WaitFor([&] {
      midi.SendShort(kOutSlot, note);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return WordThatCameIn().load() == note;
    });
  }

  std::unique_ptr<JackServer> server_;
};

TEST_F(JackServerChangeTest, AServerThatStopsAfterTheDevicesWereListedLeavesNoClientBehind) {
  std::string why;
  server_ = StartJackServerFor(TakesAProbeClient, why);
  ASSERT_NE(server_, nullptr) << why;
  ASSERT_TRUE(ListAndPlayANote()) << server_->Log();
  std::string name;
  EXPECT_TRUE(platform::HostMidiSystem().OutputName(0, name)) << "the names of the last listing stay at hand";
  CloseLoop();
  const std::uint64_t cleanUps = platform::JackCleanUps();

  server_.reset();
  server_ = StartJackServerFor(TakesAProbeClient, why);
  ASSERT_NE(server_, nullptr) << why;
  ASSERT_TRUE(ListAndPlayANote()) << server_->Log();
  EXPECT_EQ(platform::JackCleanUps(), cleanUps) << "a client of the stopped server was still open";
}

}  // namespace
}  // namespace velto::test
