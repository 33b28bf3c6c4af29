#pragma once
// System exclusive through the MIDI ports.
//
// Output: each output port has a queue of 32 messages. The timer thread
// queues (TransmitSysex) and sends (PumpSysexOutput): one chunk of at most
// 256 bytes per port and timer period. The caller's bytes must stay valid
// until the returned remaining-length word reaches 0.
//
// Input: the 128 buffers of 256 bytes carved at start-up are lent to the
// sysex port in order; the timer thread takes them back in the same
// rotation, assembles whole messages (at most 255 bytes with $F0 and $F7)
// into the SysexMessageRing and lends each buffer again.
#include <atomic>
#include <cstdint>

namespace velto {

inline constexpr int kSysexQueueEntries = 32;
inline constexpr int kSysexChunkBytes = 256;
inline constexpr int kSysexInputBufferCount = 128;
inline constexpr int kSysexInputBufferBytes = 256;
inline constexpr int kMaxSysexMessageBytes = 255;

// ---- output
// Timer thread. Returns the entry's remaining-length word, or null when the
// port does not transmit or is closed, the timer is not running, the length
// is not positive or the queue is full (error 1).
const std::atomic<std::int32_t>* QueueSysexOutput(std::int32_t port, const std::uint8_t* bytes,
                                                  std::int32_t length);
// Timer thread, every period (or the GUI while no timer runs).
void PumpSysexOutput();
// GUI: waits until every queue is empty; refused while playing. Esc frees
// every entry ("Sysex-Out-System Resetted").
void FlushSysexOutput();
// Frees every entry of every queue (from any thread but the timer's: a
// running timer does it at its next period).
void EmptySysexQueues();
bool SysexQueuesEmpty();
// The queues of one port set back (its open).
void ResetSysexQueue(std::int32_t port);

// ---- input
// The 128 sysex input buffers of 256 bytes: the HARD module carves them at
// COLD and attaches them here; null before.
void AttachSysexInputBuffers(std::uint8_t* buffers);
// GUI, opening the sysex port: lends the 128 buffers; false when one was refused.
bool LendSysexInputBuffers(std::int32_t port);
// GUI, closing a port: when it is the sysex port its buffers are no longer taken up.
void EndSysexInput(std::int32_t port);
// Timer thread: takes up the buffers the port has filled, in their rotation.
void PumpSysexInput();
// Assembles received bytes into whole messages; a message may span calls.
void ParseSysexInput(const std::uint8_t* begin, const std::uint8_t* end);

// The counters of the "Midi Info" page for sysex input.
struct SysexInputCounters {
  std::atomic<std::uint32_t> messages{0};  // Xid_data_cnt: whole messages assembled
  std::atomic<std::uint32_t> ignored{0};   // Xid_ignrd_cnt: ends without a valid message
  std::atomic<std::uint32_t> errors{0};    // Xid_error_cnt: bytes outside a message
};
SysexInputCounters& SysexCounters();
// One of the 128 input buffers as the "Midi Info" notepad lists it: flags
// bit 0 the port is through with it (filled or ended), bit 1 the buffers are
// lent to a port; and the bytes it holds. Any thread.
inline constexpr std::uint32_t kSysexBufferDone = 1;
inline constexpr std::uint32_t kSysexBufferLent = 2;
struct SysexBufferState {
  std::uint32_t flags = 0;
  std::uint32_t bytesReceived = 0;
};
SysexBufferState SysexInputBufferState(std::int32_t index);  // index 0..127, else empty
// Counters to 0 and the assembly of a message started afresh.
void ResetSysexInput();

}  // namespace velto
