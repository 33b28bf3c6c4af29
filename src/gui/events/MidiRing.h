#pragma once
// The GUI's end of the GuiMidiRing: the engine's MIDI-input processing (on
// the timer thread) publishes 20-byte MidiInputRecords there; the GUI thread
// turns them into MIDI input events. The ring itself is the engine's
// single-producer single-consumer ring: the writer publishes its position
// with release, the reader reads it with acquire, so a record is read only
// once completely written. The GUI thread owns the read position.
#include <cstdint>

#include "realtime/core/RealTimeEngine.h"

namespace velto {

// Converts every record published since the last call: event types 0 to 5
// become QueueMidiEvent (whatever their pass byte); any other type (a
// controller assigned to a parameter) is consumed without an event.
// Returns the number of records consumed.
std::int32_t PumpMidiRing();
// Drops every pending record (read position := write position).
void FlushMidiInput();

// The event of one record: false for a type that makes no event. The type
// byte and the four MIDI bytes come from outside; the event keeps them in
// range (see MidiEventPart).
bool QueueMidiRecord(const MidiInputRecord& record);

}  // namespace velto
