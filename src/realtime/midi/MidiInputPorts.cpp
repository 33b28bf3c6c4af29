// The MIDI input ports: opened from `MidiInDevice1..8`, their callback and
// the collection of what they received into the engine's MidiInputRing.
#include <string>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "realtime/midi/MidiDriverInternal.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto {
namespace {

// The message shows the port one-based, to match the setting's name: port 0 is reported as
// MidiInDevice-1.
void ReportOpenFailure(std::int32_t number, std::int32_t port, int code) {
  const std::string reason = CurrentMidiSystem().ErrorText(code);
  ReportError(1, kHardCode, number, "Couldn't open MidiInDevice-%i\nReason = %i\n\n%s", port + 1, code,
              reason.c_str());
}

// The order matters: the ring is attached before the callback can push into it, and the port is
// marked open only after the start succeeded. What arrives in between waits in the ring, since
// OldestWaiting skips a port that is not open.
void OpenInput(std::int32_t port, std::int32_t device, platform::MidiSystem& system) {
  MidiInputPort& input = InputPort(port);
  input.index = port;
  // No thread reads the ring while the port is marked closed.
  input.ring.Attach(input.storage, kMidiInputPortRing + 1);
  const bool sysexPort = port == RecordSysexPort;
  const int opened = system.OpenInput(port, device, MidiInCallback, &input, sysexPort);
  if (opened != platform::kMidiOk) {
    ReportOpenFailure(3538, port, opened);
    return;
  }
  // Lent before the start, so that the first sysex bytes already find a buffer.
  if (sysexPort) LendSysexInputBuffers(port);
  if (system.StartInput(port) != platform::kMidiOk) {
    // Undoes the lending, so that PumpSysexInput stops taking buffers from a port that never
    // started.
    if (sysexPort) EndSysexInput(port);
    const int closed = system.CloseInput(port);
    if (closed != platform::kMidiOk) ReportError(1, kHardCode, 3528, "Couldn't close Midi-In-%i (ec=%i)", port, closed);
    ReportError(1, kHardCode, 3541, "Couldn't open MidiInDevice-%i", port + 1);
    return;
  }
  // Pairs with the acquire loads: whoever sees the port open also sees its attached ring.
  input.open.store(true, std::memory_order_release);
  Log(kHardCode, 3560, "Opened MidiInPort%i", port);
}

// Marks the port closed first, so that collection passes it by from then on. A failed stop or
// reset is only reported and the next step still runs, so the close is tried in every case.
void CloseInput(std::int32_t port, platform::MidiSystem& system) {
  MidiInputPort& input = InputPort(port);
  input.open.store(false, std::memory_order_release);
  // Does nothing unless this port holds the sysex buffers.
  EndSysexInput(port);
  if (const int code = system.StopInput(port); code != platform::kMidiOk) {
    ReportError(0, kHardCode, 3546, "Couldn't stop Midi-In-%i (ec=%i)", port, code);
  }
  if (const int code = system.ResetInput(port); code != platform::kMidiOk) {
    ReportError(0, kHardCode, 3547, "Couldn't reset Midi-In-%i (ec=%i)", port, code);
  }
  if (const int code = system.CloseInput(port); code != platform::kMidiOk) {
    ReportError(0, kHardCode, 3551, "Couldn't close Midi-In-%i (ec=%i)", port, code);
  } else {
    Log(kHardCode, 3579, "port %i closed", port);
  }
}

// The open port whose oldest message is the oldest of all, or null.
MidiInputPort* OldestWaiting() {
  MidiInputPort* oldest = nullptr;
  for (std::int32_t port = 0; port < kMidiPorts; ++port) {
    MidiInputPort& input = InputPort(port);
    if (!input.open.load(std::memory_order_acquire) || input.ring.IsEmpty()) continue;
    // The sign of the difference survives a wrap of the clock: 5 against 0xFFFFFFFB gives 10, so
    // the 5 counts as later. On equal times the lower port stays chosen.
    if (oldest == nullptr ||
        static_cast<std::int32_t>(input.ring.Front().time - oldest->ring.Front().time) < 0) {
      oldest = &input;
    }
  }
  return oldest;
}

}  // namespace

void OpenMidiInputs() {
  platform::MidiSystem& system = CurrentMidiSystem();
  int deviceCount = -1;  // asked once, and only when a port is configured
  for (std::int32_t port = 0; port < kMidiPorts; ++port) {
    const std::int32_t device = MidiInDevice[port];
    // Ports already open are left alone, so a repeated call opens only those still closed. A
    // device number at or beyond the count is passed over without an error.
    if (device >= 0 && !InputPort(port).open.load(std::memory_order_acquire)) {
      if (deviceCount < 0) deviceCount = system.InputCount();
      if (device < deviceCount) OpenInput(port, device, system);
    }
    WaitAfterPort();
  }
}

void CloseMidiInputs() {
  platform::MidiSystem& system = CurrentMidiSystem();
  for (std::int32_t port = 0; port < kMidiPorts; ++port) {
    if (InputPort(port).open.load(std::memory_order_acquire)) CloseInput(port, system);
  }
}

bool MidiInputIsOpen(std::int32_t port) {
  // The range is tested first, so a port outside it gives false without being looked up.
  return port >= 0 && port < kMidiPorts && InputPort(port).open.load(std::memory_order_acquire);
}

// The MIDI system's thread: no allocation, no lock, no log.
void MidiInCallback(void* context, platform::MidiInputEvent what, std::uint32_t word,
                    platform::MidiLongBuffer* buffer) {
  MidiDriverCounters& counters = MidiCounters();
  switch (what) {
    case platform::MidiInputEvent::Short: {
      counters.inData.fetch_add(1, std::memory_order_relaxed);
      auto* input = static_cast<MidiInputPort*>(context);
      // The time is taken here, on arrival, because CollectMidiInput orders the ports' messages by
      // it. A refused push drops the message and only counts it.
      if (input == nullptr || !input->ring.Push(MidiInputEntry{ReadMicrosecondClock(), word})) {
        counters.inLost.fetch_add(1, std::memory_order_relaxed);
      }
      // Thru and recording time it from the timer's period.
      WakeRealTimeTimer();
      break;
    }
    case platform::MidiInputEvent::Error:
      counters.inError.fetch_add(1, std::memory_order_relaxed);
      break;
    case platform::MidiInputEvent::LongDone:
      counters.inLongDone.fetch_add(1, std::memory_order_relaxed);
      // The bytes are not read here; PumpSysexInput takes the buffer up on the timer thread once
      // it is marked done.
      if (buffer == nullptr || !buffer->done.load(std::memory_order_acquire)) CountRealTimeError(kSysexInputNotOk);
      WakeRealTimeTimer();
      break;
    case platform::MidiInputEvent::LongError:
      counters.inLongError.fetch_add(1, std::memory_order_relaxed);
      break;
  }
}

// Merges the port rings by time, moving the oldest waiting message on each pass.
void CollectMidiInput() {
  FixedRing<MidiInputEntry>& target = MidiInputRing();
  // Bounded by what the ports held when the collection began and more.
  for (int moved = 0; moved < kMidiPorts * kMidiInputPortRing; ++moved) {
    MidiInputPort* oldest = OldestWaiting();
    if (oldest == nullptr) return;
    if (!target.Push(oldest->ring.Front())) MidiCounters().inLost.fetch_add(1, std::memory_order_relaxed);
    // Popped even when the target refused it; otherwise the same message would be tried, and
    // counted as lost, again and again.
    oldest->ring.Pop();
  }
}

}  // namespace velto
