#pragma once
// The MIDI port driver: up to 8 input and 8 output ports opened from the
// settings `MidiInDevice1..8` and `MidiOutDevice1..8` while the engine runs.
//
// Inputs: each port's callback (on the MIDI system's thread) only stamps
// short messages with the microsecond clock into that port's own ring and
// counts; at the start of every timer period the driver moves them, oldest
// first, into the engine's MidiInputRing. One port (`RecordSysexPort`)
// receives system exclusive into 128 buffers of 256 bytes (MidiSysex.h).
//
// Outputs: only output port 1 transmits. Short messages from the timer
// thread go out at once; other threads hand them to the timer thread through
// a lock-free queue while the timer runs. System exclusive goes through a
// queue of 32 messages per port, sent in chunks of at most 256 bytes, one
// chunk per timer period.
#include <atomic>
#include <cstdint>

#include "platform/midi/MidiPorts.h"

namespace velto {

inline constexpr int kMidiPorts = 8;
inline constexpr int kMidiDeviceListMax = 48;  // devices a list shows
inline constexpr int kMidiNameWidth = 32;      // bytes of a device or port name
inline constexpr int kMidiInputPortRing = 256; // messages a port holds between timer periods

// The counters of the "Midi Info" page of the System Menu.
struct MidiDriverCounters {
  std::atomic<std::uint32_t> inData{0};       // Mid_data_cnt: short messages received
  std::atomic<std::uint32_t> inError{0};      // Mid_error_cnt: malformed short messages
  std::atomic<std::uint32_t> inLongDone{0};   // Mid_lgdt_cnt: sysex buffers returned
  std::atomic<std::uint32_t> inLongError{0};  // Mid_lger_cnt: sysex lost for want of a buffer
  std::atomic<std::uint32_t> inLost{0};       // Mid_lost_cnt: messages lost to a full ring
  std::atomic<std::uint32_t> outData{0};      // Mod_data_cnt: short messages sent
  std::atomic<std::uint32_t> outError{0};     // Mod_error_cnt: short messages refused or lost
  std::atomic<std::uint32_t> sysexRequests{0};// Xod_rqst_cnt: sysex messages asked to queue
  std::atomic<std::uint32_t> sysexDone{0};    // Xod_done_cnt: sysex messages finished
};
MidiDriverCounters& MidiCounters();
void ClearMidiCounters();

// The MIDI system the ports open on: the host's unless a stand-in was given
// (tests). Change it only while no port is open; null goes back to the host.
void UseMidiSystem(platform::MidiSystem* system);
platform::MidiSystem& CurrentMidiSystem();

// ---- device lists (GUI)
// Fills `names` (maxCount entries of `width` bytes) with the system's
// devices, each cut to width - 1 characters ("?" when it cannot be asked),
// logs each and returns the count (at most maxCount).
std::int32_t ListMidiInputs(char* names, std::int32_t maxCount, std::int32_t width);
std::int32_t ListMidiOutputs(char* names, std::int32_t maxCount, std::int32_t width);

// ---- ports (GUI; StartRealTime and StopRealTime)
// Everything the engine opens at its start: the MIDI-input hook, the inputs,
// then the outputs; and closes at its stop.
void OpenMidiPorts();
void CloseMidiPorts();
void OpenMidiInputs();
void CloseMidiInputs();
void OpenMidiOutputs();
// Only while the timer does not run (it sends what other threads handed over).
void CloseMidiOutputs();
bool MidiInputIsOpen(std::int32_t port);
bool MidiOutputIsOpen(std::int32_t port);
// Output port names ("No Midi-Out", "Unavailable Midi-Port", "None" or the
// device's name); "" outside 0..7.
const char* MidiOutPortName(std::int32_t port);
void SetMidiOutPortName(std::int32_t port, const char* name);
// Names the ports that are not open from their configured devices without
// opening them, for what is made from the names before the ports open.
void NameMidiOutputs();
// The number of output ports: 1 + the highest port with a configured device.
void CountOutputPorts();

// The input callback (the MIDI system's thread): `context` is the port.
void MidiInCallback(void* context, platform::MidiInputEvent what, std::uint32_t word,
                    platform::MidiLongBuffer* buffer);
// Timer thread: every input port's messages into the MidiInputRing, oldest first.
void CollectMidiInput();

// Sends a short message on an output port (see above for threads).
void SendShortMidi(std::int32_t port, std::uint32_t word);

// The timer period's two ends: short messages handed over by other threads,
// the input rings and the sysex input at the start; the sysex output at the end.
void BeginMidiPeriod();
void EndMidiPeriod();

}  // namespace velto
