#pragma once
// The MIDI traffic as a window watches it: the input read beside the
// engine's own reader (which loses nothing by it), where the input goes,
// the activity lamps, and the drivers' counts and sysex buffers.
#include <cstdint>
#include <memory>
#include <vector>

namespace velto {

// ---- the input as it arrives
// Notes only (the Key Editor's echo in its key column).
struct PlayedNote {
  std::int32_t key = 0;
  bool on = false;  // a note-on with a velocity above 0
};
// From the newest input on: what arrived before is not given.
void RestartMidiInputEcho();
// The next note that arrived since, into `note` (other messages are passed
// over); false when none is new.
bool NextMidiInputEcho(PlayedNote& note);
// Everything the MIDI input brings from the watch's making on.
class MidiInputWatch {
 public:
  MidiInputWatch();
  ~MidiInputWatch();
  MidiInputWatch(const MidiInputWatch&) = delete;
  MidiInputWatch& operator=(const MidiInputWatch&) = delete;
  // The next short message's MIDI word; false when none is new.
  bool NextShort(std::uint32_t& word);
  // The next system-exclusive message's bytes (at most 255 of them) into
  // `bytes`; false when none is new.
  bool NextSysex(std::vector<std::uint8_t>& bytes);

 private:
  struct Watchers;
  std::unique_ptr<Watchers> watchers_;
};
// True while the MIDI input goes to the MIDI input player (not to a window
// that took it, nor to nobody).
bool MidiInputGoesToPlayer();

// ---- activity and counts
// The status byte of the last MIDI message received or sent since the last
// call (0: none), for the panel's activity lamps.
std::uint8_t TakeMidiInputActivity();
std::uint8_t TakeMidiOutputActivity();
// The MIDI drivers' counts since the program started or they were cleared.
struct MidiTraffic {
  std::uint32_t inData = 0;         // short messages received
  std::uint32_t inError = 0;        // malformed short messages
  std::uint32_t inLongDone = 0;     // sysex buffers returned
  std::uint32_t inLongError = 0;    // sysex lost for want of a buffer
  std::uint32_t outData = 0;        // short messages sent
  std::uint32_t outError = 0;       // short messages refused or lost
  std::uint32_t sysexRequests = 0;  // sysex messages asked to go out
  std::uint32_t sysexDone = 0;      // sysex messages gone out
  std::uint32_t sysexMessages = 0;  // whole sysex messages received
  std::uint32_t sysexIgnored = 0;   // sysex ends without a valid message
  std::uint32_t sysexErrors = 0;    // bytes outside a sysex message
};
MidiTraffic ReadMidiTraffic();
void ClearMidiTraffic();
// One of the 128 sysex input buffers: its flags (bit 0 the port is through
// with it, bit 1 the buffers are lent to a port) and the bytes it holds.
struct SysexBufferReading {
  std::uint32_t flags = 0;
  std::uint32_t bytesReceived = 0;
};
SysexBufferReading ReadSysexInputBuffer(std::int32_t index);

}  // namespace velto
