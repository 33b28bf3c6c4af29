/*
 * Gives playback its settings from the current project, looked up afresh on each call, with a
 * fallback when there is none. Tempo, frame rate, clock table entries and count-in are forced into
 * range as they are read.
 */
#include "realtime/PlaybackProject.h"

#include <algorithm>

#include "model/Project.h"

namespace velto {

std::int32_t PlayerTempo() {
  const Project* project = CurrentProject();
  return project != nullptr ? std::clamp(project->tempo, kMinTempo, kMaxTempo) : kDefaultTempo;
}

void SetProjectTempo(std::int64_t tempo) {
  if (Project* project = CurrentProject()) {
    // Clamped while still 64 bits wide: 4294967297 ends at kMaxTempo, where narrowing first would
    // turn it into 1.
    project->tempo = static_cast<std::int32_t>(std::clamp<std::int64_t>(tempo, kMinTempo, kMaxTempo));
  }
}

std::int32_t PlayerFrameRate() {
  const Project* project = CurrentProject();
  const std::int32_t rate = project != nullptr ? project->smpteFrameRate : kDefaultFrameRate;
  return rate == 24 || rate == 30 ? rate : 25;
}

bool MetronomeOn() {
  const Project* project = CurrentProject();
  return project != nullptr && project->metronomeOn != 0;
}

const Event* MetronomeEvent() {
  const Project* project = CurrentProject();
  // Points into the project itself, so it must not be kept beyond the project's life.
  return project != nullptr ? &project->metronomeEvent : nullptr;
}

PlayerId ClockPlayer() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->clockPlayer : NoPlayerId;
}

Ticks ClockTableEntry(std::int32_t index) {
  const Project* project = CurrentProject();
  // The remainder of a negative index is negative or zero, hence the second wrap: -1 lands on the
  // last slot.
  const std::int32_t slot = ((index % kClockTableSize) + kClockTableSize) % kClockTableSize;
  const Ticks even = slot * (kTicksPerBeat / kClockTableSize);
  return project != nullptr ? std::clamp<Ticks>(project->clockTable[slot], 0, kTicksPerBeat - 1) : even;
}

std::int32_t CountInBeats() {
  const Project* project = CurrentProject();
  return project != nullptr ? std::clamp(project->countIn, 0, 64) : kDefaultCountIn;
}

// The composition record keeps no header offset yet: switches send their
// Initial Events from the switch time on.
std::int32_t CompositionHeaderOffset(const Composition*) { return 0; }

}  // namespace velto
