#include "gui/events/MidiRing.h"

#include "gui/events/EventQueue.h"

namespace velto {

bool QueueMidiRecord(const MidiInputRecord& record) {
  // The type is a signed byte: controller assignments and stray values
  // (negative or above pitch bend) make no event.
  const auto type = static_cast<std::int8_t>(record.type);
  if (type < kMidiNote || type > kMidiLastType) return false;
  return QueueMidiEvent(type, record.destination, record.payload[0], record.payload[1], record.payload[2],
                        record.payload[3]);
}

std::int32_t PumpMidiRing() {
  FixedRing<MidiInputRecord>& ring = GuiMidiRing();
  std::int32_t consumed = 0;
  MidiInputRecord record;
  // One ring's worth at most, so a writer that keeps up cannot hold the
  // GUI thread here.
  const auto limit = static_cast<std::int32_t>(ring.Capacity());
  while (consumed < limit && ring.Pop(record)) {
    QueueMidiRecord(record);
    ++consumed;
  }
  return consumed;
}

void FlushMidiInput() { GuiMidiRing().Clear(); }

}  // namespace velto
