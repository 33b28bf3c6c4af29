#pragma once
// What the record functions and the take share about the events a
// recording hands over: a list of event nodes, note-ons among note-offs,
// and times folded into a cycle.
#include <cstdint>

#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"

namespace velto {

// The remainder of `value` divided by a positive `modulus`, never negative.
inline std::int64_t FloorMod(std::int64_t value, std::int64_t modulus) {
  const std::int64_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

// A note-on with a velocity (a note-on of velocity 0 is a note-off).
inline bool IsNoteOn(const Event& e) {
  return e.type == kNoteEvent && (MidiWordByte(e.data, 0) & 0xF0) == 0x90 && MidiWordByte(e.data, 2) != 0;
}

// Frees every node of a list the engine handed over.
inline void FreeEventList(Event* first) {
  while (first != nullptr) {
    Event* next = first->Next();
    FreeEvent(first);
    first = next;
  }
}

}  // namespace velto
