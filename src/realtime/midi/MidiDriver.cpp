/*
 * Owns the state of all MIDI ports and decides which thread sends a short message. A message goes
 * straight to the MIDI system when it comes from inside a timer period or while the timer is not
 * running; otherwise it is queued and the timer is woken. Each period opens with BeginMidiPeriod,
 * which empties that queue and then collects input, and closes with EndMidiPeriod, which moves
 * system exclusive output on. The device lists and the port count serve the setup code.
 */
#include "realtime/midi/MidiDriver.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/system/BusyWait.h"
#include "kernel/messages/Log.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/midi/MidiDriverInternal.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/midi/MidiShortQueue.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto {
namespace {

struct Driver {
  platform::MidiSystem* system = nullptr;  // null: the host's
  MidiDriverCounters counters;
  MidiInputPort inputs[kMidiPorts];
  MidiOutPort outputs[kMidiPorts];
  MidiShortQueue handedOver;  // short messages of other threads for the timer thread
};

// Built on first use, so code that runs early in the program can already reach the ports and
// counters.
Driver& TheDriver() {
  static Driver driver;
  return driver;
}

// One flag per thread: the timer thread sets it for the length of a period, and other threads keep
// reading false, which sends their messages through the queue.
thread_local bool insideMidiPeriod = false;

// Only output port 1 transmits.
bool Transmits(std::int32_t port) { return port == 0; }

// Counts the attempt before sending, so a refused message appears in both outData and outError.
void TransmitShort(std::int32_t port, std::uint32_t word) {
  MidiDriverCounters& counters = MidiCounters();
  counters.outData.fetch_add(1, std::memory_order_relaxed);
  if (CurrentMidiSystem().SendShort(port, word) != platform::kMidiOk) {
    counters.outError.fetch_add(1, std::memory_order_relaxed);
  }
}

using NameFunction = bool (platform::MidiSystem::*)(int, std::string&);

std::int32_t ListDevices(int count, NameFunction nameOf, std::int32_t logNumber, char* names, std::int32_t maxCount,
                         std::int32_t width) {
  // A width of 1 would hold only the terminator, so it is turned away like a missing buffer.
  if (names == nullptr || maxCount <= 0 || width <= 1) return 0;
  const std::int32_t listed = std::clamp<std::int32_t>(count, 0, maxCount);
  platform::MidiSystem& system = CurrentMidiSystem();
  for (std::int32_t device = 0; device < listed; ++device) {
    std::string name;
    if (!(system.*nameOf)(device, name)) name.assign(1, '?');
    char* entry = names + static_cast<std::size_t>(device) * static_cast<std::size_t>(width);
    // Leaves one byte for the terminator: with a width of 32, a name of 40 bytes is cut to 31 and
    // the zero goes to index 31.
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(width - 1));
    std::memcpy(entry, name.data(), length);
    entry[length] = '\0';
    Log(kHardCode, logNumber, "%s", entry);
  }
  return listed;
}

}  // namespace

MidiDriverCounters& MidiCounters() { return TheDriver().counters; }

void OpenMidiPorts() {
  InstallMidiInputHook();
  OpenMidiInputs();
  OpenMidiOutputs();
}

void CloseMidiPorts() {
  CloseMidiInputs();
  CloseMidiOutputs();
}

void ClearMidiCounters() {
  MidiDriverCounters& counters = MidiCounters();
  // Relaxed stores are enough because the counters are independent and guard no other data. A
  // counter added to the struct must be added to this list too.
  for (auto* counter : {&counters.inData, &counters.inError, &counters.inLongDone, &counters.inLongError,
                        &counters.inLost, &counters.outData, &counters.outError, &counters.sysexRequests,
                        &counters.sysexDone}) {
    counter->store(0, std::memory_order_relaxed);
  }
}

void UseMidiSystem(platform::MidiSystem* system) { TheDriver().system = system; }

platform::MidiSystem& CurrentMidiSystem() {
  platform::MidiSystem* system = TheDriver().system;
  return system != nullptr ? *system : platform::HostMidiSystem();
}

// An index out of range is clamped to the nearest port, so the reference is valid for any number;
// callers that must reject a bad port check it first.
MidiInputPort& InputPort(std::int32_t port) { return TheDriver().inputs[std::clamp(port, 0, kMidiPorts - 1)]; }
MidiOutPort& OutputPort(std::int32_t port) { return TheDriver().outputs[std::clamp(port, 0, kMidiPorts - 1)]; }

bool InsideMidiPeriod() { return insideMidiPeriod; }

void WaitAfterPort() {
  // Below 4 the integer division would give a wait of 0. A setting of 10 waits 2 ms.
  if (OpenRltmSlowly >= 4) WaitMs(OpenRltmSlowly / 4);
}

std::int32_t ListMidiInputs(char* names, std::int32_t maxCount, std::int32_t width) {
  return ListDevices(CurrentMidiSystem().InputCount(), &platform::MidiSystem::InputName, 3478, names, maxCount,
                     width);
}

std::int32_t ListMidiOutputs(char* names, std::int32_t maxCount, std::int32_t width) {
  return ListDevices(CurrentMidiSystem().OutputCount(), &platform::MidiSystem::OutputName, 3499, names, maxCount,
                     width);
}

void CountOutputPorts() {
  // Only ports at the end without a device are taken off, and gaps still count: devices 0, -1, 2
  // followed by -1 give 3 ports.
  std::int32_t count = kMidiPorts;
  while (count > 0 && MidiOutDevice[count - 1] < 0) --count;
  MidiOutputPortCount = count;
}

const char* MidiOutPortName(std::int32_t port) {
  if (port < 0 || port >= kMidiPorts) return "";
  return OutputPort(port).name;
}

void SendShortMidi(std::int32_t port, std::uint32_t word) {
  if (!Transmits(port) || !OutputPort(port).open.load(std::memory_order_acquire)) return;
  // The MIDI library sends from one thread at a time: while the timer runs,
  // everyone else hands the message to it.
  if (!insideMidiPeriod && TimerState() == kTimerRunning) {
    // A full queue drops the message and counts it as an output error; the caller is never made to
    // wait.
    if (!TheDriver().handedOver.Push(port, word)) MidiCounters().outError.fetch_add(1, std::memory_order_relaxed);
    WakeRealTimeTimer();
    return;
  }
  TransmitShort(port, word);
}

void SendQueuedShortMidi() {
  std::int32_t port = 0;
  std::uint32_t word = 0;
  while (TheDriver().handedOver.Pop(port, word)) {
    // The port may have closed since the message was queued, so it is checked again. The message
    // has left the queue either way.
    if (OutputPort(port).open.load(std::memory_order_acquire)) TransmitShort(port, word);
  }
}

void BeginMidiPeriod() {
  // Set before anything else, so that a short message sent during the period goes out directly
  // instead of back into the queue.
  insideMidiPeriod = true;
  SendQueuedShortMidi();
  CollectMidiInput();
  PumpSysexInput();
}

void EndMidiPeriod() {
  // Runs while the flag is still set, as part of the period.
  PumpSysexOutput();
  insideMidiPeriod = false;
}

}  // namespace velto
