/*
 * Lets windows follow MIDI traffic through ring watchers that keep their own read positions. The
 * key echo shares one watcher among its callers, while a MidiInputWatch owns a pair, for short and
 * sysex messages. Activity reads take the last status, and the traffic counts are copied from the
 * drivers' atomics.
 */
#include "realtime/door/MidiWatch.h"

#include <algorithm>

#include "model/objects/Event.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RingWatcher.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/player/EventDispatch.h"

namespace velto {

namespace {

RingWatcher<MidiInputEntry>& EchoWatcher() {
  static RingWatcher<MidiInputEntry> watcher(MidiInputRing());
  return watcher;
}

}  // namespace

// The shared watcher keeps its place between uses, so without this call a window would first be
// given notes that arrived before it began to listen.
void RestartMidiInputEcho() { EchoWatcher().SkipToPresent(); }

bool NextMidiInputEcho(PlayedNote& note) {
  MidiInputEntry entry{};
  while (EchoWatcher().Next(entry)) {
    // The mask drops the channel, so 0x93 counts as the note-on 0x90 whatever channel it came on.
    const std::uint8_t status = MidiWordByte(entry.word, 0) & 0xF0;
    if (status != 0x90 && status != 0x80) continue;
    note.key = MidiWordByte(entry.word, 1) & 0x7F;
    // MIDI allows a note-on with velocity 0 to stand for a note-off, so that form reports the key
    // as released.
    note.on = status == 0x90 && MidiWordByte(entry.word, 2) != 0;
    return true;
  }
  return false;
}

struct MidiInputWatch::Watchers {
  RingWatcher<MidiInputEntry> shortMessages{MidiInputRing()};
  RingWatcher<std::uint8_t*> sysexMessages{SysexMessageRing()};
};

MidiInputWatch::MidiInputWatch() : watchers_(std::make_unique<Watchers>()) {}
// Defined here, where Watchers is complete, because unique_ptr needs the full type to delete it.
MidiInputWatch::~MidiInputWatch() = default;

bool MidiInputWatch::NextShort(std::uint32_t& word) {
  MidiInputEntry entry{};
  if (!watchers_->shortMessages.Next(entry)) return false;
  word = entry.word;
  return true;
}

bool MidiInputWatch::NextSysex(std::vector<std::uint8_t>& bytes) {
  std::uint8_t* buffer = nullptr;
  if (!watchers_->sysexMessages.Next(buffer)) return false;
  // A buffer's first byte counts the bytes behind it.
  const std::size_t length = buffer != nullptr ? std::min<std::size_t>(buffer[0], 255) : 0;
  // A first byte of 3 copies buffer[1] to buffer[3]. A null entry empties `bytes` yet still
  // returns true, so callers must accept an empty message.
  bytes.assign(buffer != nullptr ? buffer + 1 : nullptr, buffer != nullptr ? buffer + 1 + length : nullptr);
  return true;
}

bool MidiInputGoesToPlayer() { return CurrentMidiInputHook() == PlayMidiInput; }

std::uint8_t TakeMidiInputActivity() { return TakeLastReceivedStatus(); }
// Reading and clearing are one atomic step, so a status sent in between is not wiped unseen.
std::uint8_t TakeMidiOutputActivity() { return LastMidiStatusSent.exchange(0, std::memory_order_relaxed); }

MidiTraffic ReadMidiTraffic() {
  const MidiDriverCounters& midi = MidiCounters();
  const SysexInputCounters& sysex = SysexCounters();
  const auto count = [](const std::atomic<std::uint32_t>& counter) { return counter.load(std::memory_order_relaxed); };
  // The values fill MidiTraffic by position, so their order must match its fields. They are loaded
  // one after another and may differ by messages that arrive meanwhile.
  return {count(midi.inData),       count(midi.inError),   count(midi.inLongDone), count(midi.inLongError),
          count(midi.outData),      count(midi.outError),  count(midi.sysexRequests), count(midi.sysexDone),
          count(sysex.messages),    count(sysex.ignored),  count(sysex.errors)};
}

void ClearMidiTraffic() {
  ClearMidiCounters();
  SysexInputCounters& sysex = SysexCounters();
  sysex.messages.store(0);
  sysex.ignored.store(0);
  sysex.errors.store(0);
}

SysexBufferReading ReadSysexInputBuffer(std::int32_t index) {
  const SysexBufferState state = SysexInputBufferState(index);
  return {state.flags, state.bytesReceived};
}

}  // namespace velto
