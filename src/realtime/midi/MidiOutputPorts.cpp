// The MIDI output ports: opened from `MidiOutDevice1..8` with their names,
// and closed once a system exclusive chunk still on its way has left.
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/midi/MidiDriverInternal.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto {
namespace {

void SetName(MidiOutPort& output, const char* name) {
  const std::size_t length = std::min(std::strlen(name), sizeof output.name - 1);
  std::memcpy(output.name, name, length);
  output.name[length] = '\0';
}

void OpenOutput(std::int32_t port, std::int32_t device, platform::MidiSystem& system) {
  MidiOutPort& output = OutputPort(port);
  std::string name;
  if (!system.OutputName(device, name)) {
    SetName(output, "Unavailable Midi-Port");
    ReportError(1, kHardCode, 3608, "Couldn't get Midi-Out-%i (ec=%i)", port, platform::kMidiBadDevice);
    return;
  }
  SetName(output, name.c_str());
  ResetSysexQueue(port);
  const int opened = system.OpenOutput(port, device);
  if (opened != platform::kMidiOk) {
    SetName(output, "Unavailable Midi-Port");
    const std::string reason = system.ErrorText(opened);
    ReportError(1, kHardCode, 3602, "Couldn't open MidiOutDevice-%i\nReason = %i\n\n%s", port + 1, opened,
                reason.c_str());
    return;
  }
  output.open.store(true, std::memory_order_release);
  Log(kHardCode, 3617, "P%i", port);
}

// A chunk takes well under a second even at MIDI's own wire speed; a port
// that has not finished it by then never will.
constexpr std::uint32_t kChunkWaitLimitMs = 5000;

// Waits while the port still sends a chunk; Esc gives up. True when free.
bool WaitForChunk(std::int32_t port, platform::MidiSystem& system, int& code) {
  MidiOutPort& output = OutputPort(port);
  code = system.ReleaseLong(port, &output.header);
  if (code != platform::kMidiStillPlaying) return code == platform::kMidiOk;
  StatusMessage("Waiting for sysex to end ...");
  const std::uint32_t started = TickCount();
  while (code == platform::kMidiStillPlaying) {
    if (TheEngineSeams().gui.escapePressed() || TicksBetween(started, TickCount()) > kChunkWaitLimitMs) break;
    std::this_thread::yield();
    code = system.ReleaseLong(port, &output.header);
  }
  StatusMessage();
  return code == platform::kMidiOk;
}

void CloseOutput(std::int32_t port, platform::MidiSystem& system) {
  MidiOutPort& output = OutputPort(port);
  int code = platform::kMidiOk;
  bool closed = true;
  if (output.open.load(std::memory_order_acquire)) {
    closed = WaitForChunk(port, system, code);
    output.open.store(false, std::memory_order_release);
    output.busy = false;
    const int closeCode = system.CloseOutput(port);
    if (closeCode != platform::kMidiOk) {
      closed = false;
      code = closeCode;
    }
  }
  if (closed) {
    Log(kHardCode, 3668, "Closed MidiOut%i", port + 1);
  } else {
    ReportError(0, kHardCode, 3639, "Couldn't close MidiOut%i (ec=%i)", port + 1, code);
  }
}

}  // namespace

void OpenMidiOutputs() {
  platform::MidiSystem& system = CurrentMidiSystem();
  int deviceCount = -1;  // asked once, and only when a port is configured
  for (std::int32_t port = 0; port < kMidiPorts; ++port) {
    MidiOutPort& output = OutputPort(port);
    if (output.open.load(std::memory_order_acquire)) continue;
    const std::int32_t device = MidiOutDevice[port];
    if (device >= 0 && deviceCount < 0) deviceCount = system.OutputCount();
    if (device < 0 || device >= deviceCount) {
      SetName(output, "No Midi-Out");
      continue;
    }
    OpenOutput(port, device, system);
    WaitAfterPort();
  }
}

void NameMidiOutputs() {
  platform::MidiSystem& system = CurrentMidiSystem();
  int deviceCount = -1;
  for (std::int32_t port = 0; port < kMidiPorts; ++port) {
    MidiOutPort& output = OutputPort(port);
    if (output.open.load(std::memory_order_acquire)) continue;
    const std::int32_t device = MidiOutDevice[port];
    if (device >= 0 && deviceCount < 0) deviceCount = system.OutputCount();
    std::string name;
    if (device < 0 || device >= deviceCount) {
      SetName(output, "No Midi-Out");
    } else {
      SetName(output, system.OutputName(device, name) ? name.c_str() : "Unavailable Midi-Port");
    }
  }
}

void CloseMidiOutputs() {
  // What other threads handed over while the timer ran goes out first.
  SendQueuedShortMidi();
  platform::MidiSystem& system = CurrentMidiSystem();
  for (std::int32_t port = 0; port < kMidiPorts; ++port) CloseOutput(port, system);
}

bool MidiOutputIsOpen(std::int32_t port) {
  return port >= 0 && port < kMidiPorts && OutputPort(port).open.load(std::memory_order_acquire);
}

// Used by the MIDI Hardware Setup for the port it names.
void SetMidiOutPortName(std::int32_t port, const char* name) {
  if (port >= 0 && port < kMidiPorts && name != nullptr) SetName(OutputPort(port), name);
}

}  // namespace velto
