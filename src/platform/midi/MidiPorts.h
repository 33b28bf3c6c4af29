#pragma once
// The system's MIDI ports: up to 8 inputs and 8 outputs, opened by system
// device number, sending short messages and system exclusive, and an input
// callback that runs on the MIDI library's own thread.
//
// The host system uses JACK MIDI when a JACK server runs and the ALSA
// sequencer otherwise; when neither is there it has no devices and every
// open is refused with a code, never an abort.
//
// Input of system exclusive goes into buffers the caller lends to the port
// (AddInputBuffer): the port fills them in the order they were lent, at most
// `size` bytes each, marks each done and reports it. A message longer than
// one buffer continues in the next; with no buffer lent the rest is lost and
// reported as a long-message error.
#include <atomic>
#include <cstdint>
#include <string>

namespace velto::platform {

inline constexpr int kMidiPortSlots = 8;  // inputs 0..7 and outputs 0..7
// Opening with this device makes our port only, for other programs to
// connect to (a JACK or ALSA port without a connection).
inline constexpr int kMidiUnconnectedDevice = -1;

// Answers of the port calls; 0 = done.
enum MidiResult : int {
  kMidiOk = 0,
  kMidiBadDevice = 1,     // no such device, or the slot is out of range
  kMidiNoSystem = 2,      // neither JACK nor the ALSA sequencer answers
  kMidiRefused = 3,       // the MIDI system refused the request
  kMidiNotOpen = 4,       // the slot has no open port
  kMidiAlreadyOpen = 5,
  kMidiInvalid = 6,       // a message or buffer that cannot be sent
  kMidiStillPlaying = 7,  // a long message is still with the port
  kMidiQueueFull = 8,     // no room to lend another buffer
};

// A buffer of system exclusive lent to a port (input) or handed to it (output).
struct MidiLongBuffer {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;                   // bytes the buffer holds
  std::atomic<std::uint32_t> bytesUsed{0};  // received (input) or to send (output)
  std::atomic<bool> done{false};            // set by the port when it is through with it
};

enum class MidiInputEvent : int {
  Short,      // `word` holds a short message, status first in memory
  Error,      // a malformed short message
  LongDone,   // `buffer` was filled (or ended) and is given back
  LongError,  // system exclusive lost: no buffer was lent
};

// Called on the MIDI library's thread between StartInput and StopInput; it
// must not allocate, lock or log.
using MidiInputCallback = void (*)(void* context, MidiInputEvent what, std::uint32_t word,
                                   MidiLongBuffer* buffer);

class MidiSystem {
 public:
  virtual ~MidiSystem() = default;

  // ---- devices (GUI thread)
  virtual int InputCount() = 0;
  virtual int OutputCount() = 0;
  // The device's name as a Windows-1252 text; false when it cannot be asked.
  virtual bool InputName(int device, std::string& name) = 0;
  virtual bool OutputName(int device, std::string& name) = 0;

  // ---- inputs (GUI thread, except AddInputBuffer: see the note above)
  virtual int OpenInput(int slot, int device, MidiInputCallback callback, void* context, bool receiveSysex) = 0;
  virtual int StartInput(int slot) = 0;
  virtual int StopInput(int slot) = 0;
  // Ends all reception and gives back every lent buffer marked done.
  virtual int ResetInput(int slot) = 0;
  virtual int CloseInput(int slot) = 0;
  // One thread at a time lends buffers to a slot.
  virtual int AddInputBuffer(int slot, MidiLongBuffer* buffer) = 0;

  // ---- outputs (one thread at a time per slot)
  virtual int OpenOutput(int slot, int device) = 0;
  virtual int SendShort(int slot, std::uint32_t word) = 0;
  // Sends buffer->bytesUsed bytes of buffer->data; `done` is set when they are out.
  virtual int SendLong(int slot, MidiLongBuffer* buffer) = 0;
  // kMidiStillPlaying while the buffer is not done.
  virtual int ReleaseLong(int slot, MidiLongBuffer* buffer) = 0;
  virtual int CloseOutput(int slot) = 0;

  // What a result code means, as the system tells it.
  virtual std::string ErrorText(int code) = 0;
};

// The system's own MIDI ports (JACK or ALSA through the MIDI library).
MidiSystem& HostMidiSystem();

// Which MIDI system answers now: "JACK", "ALSA" or "" for none.
const char* HostMidiSystemName();

// Bytes of a short message by its status byte: 1 to 3, or 0 for bytes that
// start no short message (data bytes, $F0, $F4, $F5, $F7).
int ShortMessageLength(std::uint8_t status);

}  // namespace velto::platform
