// System exclusive input: the 128 driver buffers of the sysex port, taken up
// in their rotation, and the assembly of whole messages from their bytes.
#include <algorithm>
#include <array>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "realtime/midi/MidiDriverInternal.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto {
namespace {

struct SysexInput {
  std::array<platform::MidiLongBuffer, kSysexInputBufferCount> headers;
  // The port the buffers are lent to; -1 while none is (the open flag).
  std::atomic<std::int32_t> port{-1};
  std::int32_t bufferIndex = 0;   // the next buffer of the rotation (timer thread)
  std::int32_t messageIndex = 0;  // the message buffer being assembled (timer thread)
  SysexInputCounters counters;
};

SysexInput& TheSysexInput() {
  static SysexInput input;
  return input;
}

bool LogsMidi() { return (LogFilter & kLogMidi) != 0; }

void Count(std::atomic<std::uint32_t>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

// Hands a taken-up buffer back to the port; a refusal leaves it unused, so
// its old bytes are never read a second time.
void LendAgain(SysexInput& input, std::int32_t port, platform::MidiLongBuffer& header) {
  header.bytesUsed.store(0, std::memory_order_relaxed);
  header.done.store(false, std::memory_order_relaxed);
  if (RecordSysexPort < 0) return;
  const int code = CurrentMidiSystem().AddInputBuffer(port, &header);
  if (code != platform::kMidiOk) {
    CountRealTimeError(kSysexInputNotOk);
    if (LogsMidi()) Log(0, 0, "sx in:re-add buf nok:ec=%i", code);
  } else if (LogsMidi()) {
    Log(0, 0, "sx in:re-added buf %i:rv=%i;br=%l", input.bufferIndex, code, 0);
  }
}

std::uint8_t* sysexInputBuffers = nullptr;

}  // namespace

void AttachSysexInputBuffers(std::uint8_t* buffers) { sysexInputBuffers = buffers; }

SysexInputCounters& SysexCounters() { return TheSysexInput().counters; }

SysexBufferState SysexInputBufferState(std::int32_t index) {
  if (index < 0 || index >= kSysexInputBufferCount) return {};
  SysexInput& input = TheSysexInput();
  const platform::MidiLongBuffer& header = input.headers[static_cast<std::size_t>(index)];
  SysexBufferState state;
  if (header.done.load(std::memory_order_acquire)) state.flags |= kSysexBufferDone;
  if (input.port.load(std::memory_order_acquire) >= 0) state.flags |= kSysexBufferLent;
  state.bytesReceived = header.bytesUsed.load(std::memory_order_relaxed);
  return state;
}

void ResetSysexInput() {
  SysexInput& input = TheSysexInput();
  for (auto* counter : {&input.counters.messages, &input.counters.ignored, &input.counters.errors}) {
    counter->store(0, std::memory_order_relaxed);
  }
  input.messageIndex = 0;
  if (std::uint8_t* buffers = SysexMessageBuffers()) buffers[0] = 0;
}

bool LendSysexInputBuffers(std::int32_t port) {
  SysexInput& input = TheSysexInput();
  std::uint8_t* memory = sysexInputBuffers;
  if (memory == nullptr) return false;
  platform::MidiSystem& system = CurrentMidiSystem();
  for (std::int32_t j = 0; j < kSysexInputBufferCount; ++j) {
    platform::MidiLongBuffer& header = input.headers[static_cast<std::size_t>(j)];
    header.data = memory + static_cast<std::size_t>(j) * kSysexInputBufferBytes;
    header.size = kSysexInputBufferBytes;
    header.bytesUsed.store(0, std::memory_order_relaxed);
    header.done.store(false, std::memory_order_relaxed);
    const int code = system.AddInputBuffer(port, &header);
    if (code != platform::kMidiOk) {
      ReportError(1, kHardCode, 3032, "ec=%i", code);
      break;
    }
  }
  input.bufferIndex = 0;
  // A message begun before the port was closed does not continue in bytes
  // that arrive after it opened again.
  if (std::uint8_t* buffers = SysexMessageBuffers()) buffers[input.messageIndex * kSysexInputBufferBytes] = 0;
  input.port.store(port, std::memory_order_release);
  return true;
}

void EndSysexInput(std::int32_t port) {
  std::int32_t expected = port;
  TheSysexInput().port.compare_exchange_strong(expected, -1, std::memory_order_acq_rel);
}

void PumpSysexInput() {
  SysexInput& input = TheSysexInput();
  const std::int32_t port = input.port.load(std::memory_order_acquire);
  if (port < 0) return;
  for (int taken = 0; taken < kSysexInputBufferCount; ++taken) {
    platform::MidiLongBuffer& header = input.headers[static_cast<std::size_t>(input.bufferIndex)];
    if (!header.done.load(std::memory_order_acquire)) return;
    const std::uint32_t received = std::min(header.bytesUsed.load(std::memory_order_relaxed), header.size);
    if (LogsMidi()) Log(0, 0, "sx in:idx=%3i:%l bytes", input.bufferIndex, received);
    ParseSysexInput(header.data, header.data + received);
    LendAgain(input, port, header);
    input.bufferIndex = (input.bufferIndex + 1) % kSysexInputBufferCount;
  }
}

void ParseSysexInput(const std::uint8_t* begin, const std::uint8_t* end) {
  std::uint8_t* buffers = SysexMessageBuffers();
  if (buffers == nullptr || begin == nullptr || end < begin) return;
  SysexInput& input = TheSysexInput();
  SysexInputCounters& counters = input.counters;
  // The message buffer holds its length so far in its first byte, then the
  // message: at most 255 bytes with $F0 and $F7.
  std::uint8_t* message = buffers + input.messageIndex * kSysexInputBufferBytes;
  std::int32_t length = message[0];
  for (const std::uint8_t* at = begin; at != end; ++at) {
    const std::uint8_t byte = *at;
    if (byte == 0xF0) {
      message[1] = 0xF0;
      length = 1;
    } else if (byte == 0xF7) {
      if (length > 0 && length < kMaxSysexMessageBytes) {
        message[1 + length] = 0xF7;
        message[0] = static_cast<std::uint8_t>(length + 1);
        if (SysexMessageRing().Push(message)) {
          input.messageIndex = (input.messageIndex + 1) % kSysexInputBufferCount;
          message = buffers + input.messageIndex * kSysexInputBufferBytes;
          Count(counters.messages);
        } else {
          Count(counters.ignored);  // every message buffer still waits to be recorded
        }
      } else {
        Count(counters.ignored);
      }
      length = 0;
    } else if (byte >= 0x80) {
      length = 0;
      Count(counters.errors);
    } else if (length == 0) {
      Count(counters.errors);
    } else if (length < kMaxSysexMessageBytes) {
      message[1 + length] = byte;
      ++length;
    } else {
      Count(counters.ignored);
    }
  }
  message[0] = static_cast<std::uint8_t>(length);
}

}  // namespace velto
