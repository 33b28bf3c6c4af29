// MIDI input records from outside: arbitrary short messages through a project whose
// routing and controller assignments are arbitrary too. Every record stays
// inside its fields and no destination is invented.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzTarget.h"
#include "model/objects/Project.h"
#include "realtime/midi/MidiInput.h"

VELTO_FUZZ_TARGET(MidiInputRecords) {
  if (size > 1 << 16) return 0;
  auto storage = std::make_unique<std::byte[]>(sizeof(velto::Project));
  std::memset(storage.get(), 0, sizeof(velto::Project));
  auto* project = reinterpret_cast<velto::Project*>(storage.get());
  // The first bytes set the routing, the listen count and two assignments.
  std::size_t used = 0;
  const auto take = [&](void* field, std::size_t bytes) {
    const std::size_t n = size - used < bytes ? size - used : bytes;
    std::memcpy(field, data + used, n);
    used += n;
  };
  take(project->midiInputRouting, sizeof project->midiInputRouting);
  take(&project->midiInputPlayer, sizeof project->midiInputPlayer);
  take(&project->controllerLearningCount, 1);
  take(&project->globalAssignments[0][0], sizeof(velto::ControllerAssignment));
  take(&project->kindAssignments[0][0], sizeof(velto::ControllerAssignment));
  for (; used + 3 <= size; used += 3) {
    velto::MidiInputRecord record{};
    const std::uint32_t word = velto::MidiWord(data[used], data[used + 1], data[used + 2]);
    if (!velto::BuildMidiInputRecord(*project, word, record)) continue;
    if (record.type <= velto::kPitchBendEvent && (record.payload[1] > 127 || record.payload[2] > 127)) __builtin_trap();
  }
  return 0;
}
