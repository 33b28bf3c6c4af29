#pragma once
// What the files of the MIDI port driver share: the ports' state.
#include <atomic>
#include <cstdint>

#include "platform/midi/MidiPorts.h"
#include "realtime/core/FixedRing.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {

inline constexpr FourCC kHardCode = MakeCode("HARD");

struct MidiInputPort {
  std::int32_t index = 0;
  std::atomic<bool> open{false};  // set once the port is ready, cleared before it closes
  FixedRing<MidiInputEntry> ring;  // the port's callback writes, the timer thread reads
  MidiInputEntry storage[kMidiInputPortRing + 1] = {};
};

struct SysexQueueEntry {
  const std::uint8_t* bytes = nullptr;      // free while null (timer thread only)
  std::atomic<std::int32_t> remaining{0};   // read by waiters on any thread
};

struct MidiOutPort {
  std::uint16_t writeIndex = 0;
  std::uint16_t readIndex = 0;
  SysexQueueEntry entries[kSysexQueueEntries];
  bool busy = false;             // a chunk is with the port
  std::uint16_t chunkLength = 0;
  platform::MidiLongBuffer header;
  std::uint8_t transmit[kSysexChunkBytes] = {};
  std::atomic<bool> open{false};
  char name[kMidiNameWidth] = {};
};

MidiInputPort& InputPort(std::int32_t port);
MidiOutPort& OutputPort(std::int32_t port);

// True on the timer thread inside a timer period.
bool InsideMidiPeriod();

// Short messages handed to the timer thread go out here (timer thread).
void SendQueuedShortMidi();

// Waits a quarter of `OpenRltmSlowly` after a port.
void WaitAfterPort();

}  // namespace velto
