// The system exclusive queues of the output ports and their transmission in
// chunks of at most 256 bytes, one chunk per port and timer period.
#include <algorithm>
#include <cstring>
#include <thread>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/midi/MidiDriverInternal.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeErrors.h"

namespace velto {
namespace {

// Set by a thread that wants every queue emptied while the timer runs; the
// timer thread does it at its next period and clears the request.
std::atomic<bool> emptyRequested{false};

bool LogsSysexOutput() { return (LogFilter & kLogMidi) != 0; }

std::uint16_t NextEntry(std::uint16_t index) {
  return static_cast<std::uint16_t>(index + 1 == kSysexQueueEntries ? 0 : index + 1);
}

void FreeEntry(SysexQueueEntry& entry) {
  entry.bytes = nullptr;
  entry.remaining.store(0, std::memory_order_release);
}

void FreeEveryEntry() {
  for (std::int32_t port = 0; port < kMidiPorts; ++port) {
    for (SysexQueueEntry& entry : OutputPort(port).entries) FreeEntry(entry);
  }
}

// Step 1: the chunk with the port is out; move the message on.
void FinishChunk(std::int32_t port, MidiOutPort& output) {
  SysexQueueEntry& entry = output.entries[output.readIndex];
  output.busy = false;
  if (entry.bytes == nullptr) return;  // emptied meanwhile
  entry.bytes += output.chunkLength;
  const std::int32_t remaining = entry.remaining.load(std::memory_order_relaxed) - output.chunkLength;
  if (LogsSysexOutput()) Log(0, 0, "prt %i : sx hdr DONE for Q%i : %i bytes", port, output.readIndex, output.chunkLength);
  if (remaining > 0) {
    entry.remaining.store(remaining, std::memory_order_release);
    return;
  }
  FreeEntry(entry);
  LastMidiStatusSent.store(0xF7, std::memory_order_relaxed);
  MidiCounters().sysexDone.fetch_add(1, std::memory_order_relaxed);
  output.readIndex = NextEntry(output.readIndex);
}

// Step 2: hand the next chunk of the message at the read index to the port.
void StartChunk(std::int32_t port, MidiOutPort& output, platform::MidiSystem& system) {
  const SysexQueueEntry& entry = output.entries[output.readIndex];
  if (entry.bytes == nullptr) return;
  const std::int32_t remaining = entry.remaining.load(std::memory_order_relaxed);
  const auto chunk = static_cast<std::uint16_t>(std::clamp(remaining, 0, kSysexChunkBytes));
  if (chunk == 0) return;
  std::memcpy(output.transmit, entry.bytes, chunk);
  output.header.bytesUsed.store(chunk, std::memory_order_relaxed);
  const int code = system.SendLong(port, &output.header);
  if (code != platform::kMidiOk) {
    if (LogsSysexOutput()) Log(0, 0, "prt %i : tx error=%i", port, code);
    CountRealTimeError(kSysexOutputOverflow);
    return;
  }
  output.chunkLength = chunk;
  output.busy = true;
}

bool TimerRunsElsewhere() { return !InsideMidiPeriod() && TimerState() == kTimerRunning; }

}  // namespace

void ResetSysexQueue(std::int32_t port) {
  MidiOutPort& output = OutputPort(port);
  output.writeIndex = 0;
  output.readIndex = 0;
  for (SysexQueueEntry& entry : output.entries) FreeEntry(entry);
  output.busy = false;
  output.chunkLength = 0;
  output.header.data = output.transmit;
  output.header.size = kSysexChunkBytes;
  output.header.bytesUsed.store(0, std::memory_order_relaxed);
  output.header.done.store(true, std::memory_order_release);  // nothing is with the port
}

const std::atomic<std::int32_t>* QueueSysexOutput(std::int32_t port, const std::uint8_t* bytes,
                                                  std::int32_t length) {
  if (port != 0 || !OutputPort(port).open.load(std::memory_order_acquire)) return nullptr;
  MidiCounters().sysexRequests.fetch_add(1, std::memory_order_relaxed);
  if (TimerState() != kTimerRunning || bytes == nullptr || length <= 0) return nullptr;
  MidiOutPort& output = OutputPort(port);
  SysexQueueEntry& entry = output.entries[output.writeIndex];
  if (entry.bytes != nullptr) {
    if (LogsSysexOutput()) Log(0, 0, "prt %i : sysex queue overflow", port);
    CountRealTimeError(kSysexOutputOverflow);
    return nullptr;
  }
  entry.bytes = bytes;
  entry.remaining.store(length, std::memory_order_release);
  output.writeIndex = NextEntry(output.writeIndex);
  WakeRealTimeTimer();
  return &entry.remaining;
}

void PumpSysexOutput() {
  if (emptyRequested.load(std::memory_order_acquire)) {
    FreeEveryEntry();
    emptyRequested.store(false, std::memory_order_release);
  }
  platform::MidiSystem& system = CurrentMidiSystem();
  const std::int32_t ports = std::clamp(MidiOutputPortCount, 0, kMidiPorts);
  for (std::int32_t port = 0; port < ports; ++port) {
    MidiOutPort& output = OutputPort(port);
    if (!output.open.load(std::memory_order_acquire)) continue;
    if (output.busy) {
      if (!output.header.done.load(std::memory_order_acquire)) continue;
      FinishChunk(port, output);
    }
    StartChunk(port, output, system);
  }
}

bool SysexQueuesEmpty() {
  for (std::int32_t port = 0; port < kMidiPorts; ++port) {
    for (const SysexQueueEntry& entry : OutputPort(port).entries) {
      if (entry.remaining.load(std::memory_order_acquire) > 0) return false;
    }
  }
  return true;
}

void EmptySysexQueues() {
  if (TimerRunsElsewhere()) {
    emptyRequested.store(true, std::memory_order_release);
    WakeRealTimeTimer();
    // The timer serves the request at its next period, unless it stops first.
    while (emptyRequested.load(std::memory_order_acquire) && TimerState() == kTimerRunning) std::this_thread::yield();
    if (!emptyRequested.load(std::memory_order_acquire)) return;
  }
  FreeEveryEntry();
  emptyRequested.store(false, std::memory_order_release);
}

void FlushSysexOutput() {
  if (IsPlaying()) {
    ReportError(1, kHardCode, 1028);
    return;
  }
  while (!SysexQueuesEmpty()) {
    if (TheEngineSeams().gui.escapePressed()) {
      EmptySysexQueues();
      Message("Sysex-Out-System Resetted");
      return;
    }
    if (TimerRunsElsewhere()) {
      std::this_thread::yield();
      continue;
    }
    // Nobody else moves the queues on: send from here, and drop what waits
    // on a port that is not open, since nothing could ever send it.
    PumpSysexOutput();
    for (std::int32_t port = 0; port < kMidiPorts; ++port) {
      if (!OutputPort(port).open.load(std::memory_order_acquire)) {
        for (SysexQueueEntry& entry : OutputPort(port).entries) FreeEntry(entry);
      }
    }
  }
}

}  // namespace velto
