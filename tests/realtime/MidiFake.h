#pragma once
// The MIDI driver's fixture: the engine's fixture with the driver's ports
// closed, on a fake system with two devices each way and the timer run by
// the test clock; and finding a device by the end of its name.
#include <cstdint>
#include <string>
#include <vector>

#include "FakeMidiSystem.h"
#include "RealTimeFixture.h"
#include "platform/system/HostClock.h"
#include "platform/system/TimerThread.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiSysex.h"

namespace velto::test {

// The device whose name ends with `portName`, or -1.
inline std::int32_t FindDevice(std::int32_t (*list)(char*, std::int32_t, std::int32_t), const std::string& portName) {
  std::vector<char> names(static_cast<std::size_t>(kMidiDeviceListMax) * kMidiNameWidth);
  const std::int32_t count = list(names.data(), kMidiDeviceListMax, kMidiNameWidth);
  for (std::int32_t device = 0; device < count; ++device) {
    const std::string name(names.data() + static_cast<std::size_t>(device) * kMidiNameWidth);
    if (name.size() >= portName.size() && name.compare(name.size() - portName.size(), portName.size(), portName) == 0) {
      return device;
    }
  }
  return -1;
}

// The engine's fixture with the real MIDI driver on a fake system.
class MidiDriverTest : public RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    if (HasFatalFailure()) return;
    // Every port starts closed and unconfigured, on a fake of its own.
    ReleaseTestMidi();
    fake = FakeMidiSystem{};
    UseMidiSystem(&fake);
    ClearMidiCounters();
    ResetSysexInput();
    RealTimePriority = 0;
    fake.inputNames = {"Keys In", "Pads In"};
    fake.outputNames = {"Synth Out", "Drums Out"};
  }

  void TearDown() override {
    fake.holdLongMessages = false;
    for (int slot = 0; slot < platform::kMidiPortSlots; ++slot) fake.FinishLong(slot);
    StopRealTime(0);
    CloseMidiInputs();
    CloseMidiOutputs();
    StopTestTimer();
    EmptySysexQueues();
    RealTimeTest::TearDown();
  }

  // The timer "runs" on the test clock: its periods come from AdvanceTestClock.
  static void RunTimerOnTestClock(void (*tick)() = RealTimeTick) {
    platform::UseTestClock(true);
    ASSERT_EQ(InstallTimer(tick), -1);
    ASSERT_EQ(StartTimer(), -1);
  }
  static void StopTestTimer() {
    StopTimer();
    EndTimerPeriod();
    platform::UseTestClock(false);
  }
  // One timer period on the test clock.
  static void TimerPeriod() { platform::AdvanceTestClock(static_cast<std::uint64_t>(TimerResolution) * 1000); }

  // Opens output port 1 on device 0 (and input port 1 on device 0).
  void OpenPortOne() {
    MidiInDevice[0] = 0;
    MidiOutDevice[0] = 0;
    CountOutputPorts();
    OpenMidiInputs();
    OpenMidiOutputs();
    ASSERT_TRUE(MidiInputIsOpen(0));
    ASSERT_TRUE(MidiOutputIsOpen(0));
  }

  static std::vector<MidiInputEntry> TakeInput() {
    std::vector<MidiInputEntry> entries;
    MidiInputEntry entry{};
    while (MidiInputRing().Pop(entry)) entries.push_back(entry);
    return entries;
  }

  FakeMidiSystem& fake = Midi();
};

}  // namespace velto::test
