/*
 * Builds list fields that pick a MIDI player or an output port by name, the variable holding its
 * index. Port names are first gathered into the caller's buffer, which the field then shows.
 */
#include "shell/MidiPlayerChoice.h"

#include <algorithm>

#include "kernel/Text.h"
#include "model/MidiPlayer.h"
#include "realtime/EventDispatch.h"
#include "realtime/MidiDriver.h"
#include "realtime/MidiPlayerTable.h"

namespace velto {

bool InitMidiPlayerChoiceField(Updater& field, const char* label, std::int32_t* sound) {
  const MidiPlayer* first = MidiPlayerAt(0);
  if (first == nullptr) return false;
  *sound = std::clamp(*sound, 0, kMidiPlayerCount - 1);
  InitIntListField(field, label, sound, first->name, kMidiPlayerCount, sizeof(MidiPlayer), 0);
  return true;
}

void GatherOutputPortNames(OutputPortNames& ports) {
  // No open port still gives 1 entry, and 12 ports give 8, the size of the array.
  ports.count = std::clamp(MidiOutputPortCount, 1, static_cast<std::int32_t>(ports.names.size()));
  for (std::int32_t port = 0; port < ports.count; ++port) {
    StrCopy(MidiOutPortName(port), ports.names[port].data(), kPortNameSize - 1);
  }
}

// Needs `ports` filled by GatherOutputPortNames: a count of 0 would put the clamp's upper bound at
// -1, below its lower one.
void InitOutputPortField(Updater& field, const char* label, std::int32_t* port, const OutputPortNames& ports) {
  *port = std::clamp(*port, 0, ports.count - 1);
  InitIntListField(field, label, port, ports.names.data(), ports.count, kPortNameSize, 0);
}

}  // namespace velto
