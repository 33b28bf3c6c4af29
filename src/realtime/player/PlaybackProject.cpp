/*
 * Reads the current project's playback settings for the real-time side. Each getter looks the
 * project up anew and forces or clamps what it finds, or returns a default or an empty answer when
 * no project is open. Tempo is the one value written here, and it goes through an atomic in both
 * directions because threads share it.
 */
#include "realtime/player/PlaybackProject.h"

#include <algorithm>
#include <atomic>

#include "model/objects/Project.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/player/Player.h"

namespace velto {

std::int32_t PlayerTempo() {
  Project* project = CurrentProject();
  if (project == nullptr) return kDefaultTempo;
  // The GUI changes the tempo while the player counts with it.
  const std::int32_t tempo = std::atomic_ref<std::int32_t>(project->tempo).load(std::memory_order_relaxed);
  return std::clamp(tempo, kMinTempo, kMaxTempo);
}

void SetProjectTempo(std::int64_t tempo) {
  if (Project* project = CurrentProject()) {
    // Clamped while still 64 bits wide, so a huge value ends at kMaxTempo instead of wrapping in
    // the narrowing cast.
    const auto kept = static_cast<std::int32_t>(std::clamp<std::int64_t>(tempo, kMinTempo, kMaxTempo));
    const std::int32_t old = std::atomic_ref<std::int32_t>(project->tempo).exchange(kept, std::memory_order_relaxed);
    // A timer sleeping until the next event counted the way there at the old tempo.
    if (old != kept && IsPlaying()) WakeRealTimeTimer();
  }
}

std::int32_t PlayerFrameRate() {
  const Project* project = CurrentProject();
  const std::int32_t rate = project != nullptr ? project->smpteFrameRate : kDefaultFrameRate;
  // Any stored rate other than 24 or 30 counts as 25, so a damaged 0 cannot stall the time code.
  return rate == 24 || rate == 30 ? rate : 25;
}

bool MetronomeOn() {
  const Project* project = CurrentProject();
  return project != nullptr && project->metronomeOn != 0;
}

const Event* MetronomeEvent() {
  const Project* project = CurrentProject();
  return project != nullptr ? &project->metronomeEvent : nullptr;
}

PlayerId ClockPlayer() {
  const Project* project = CurrentProject();
  return project != nullptr ? project->clockPlayer : NoPlayerId;
}

Ticks ClockTableEntry(std::int32_t index) {
  const Project* project = CurrentProject();
  // The second modulo brings negative indexes into range: -1 gives slot 23, whose evenly spaced
  // default is 23 x 40 = tick 920.
  const std::int32_t slot = ((index % kClockTableSize) + kClockTableSize) % kClockTableSize;
  const Ticks even = slot * (kTicksPerBeat / kClockTableSize);
  return project != nullptr ? std::clamp<Ticks>(project->clockTable[slot], 0, kTicksPerBeat - 1) : even;
}

std::int32_t CountInBeats() {
  const Project* project = CurrentProject();
  return project != nullptr ? std::clamp(project->countIn, 0, 64) : kDefaultCountIn;
}

std::int32_t CompositionHeaderOffset(const Composition* composition) {
  if (composition == nullptr) return 0;
  return std::clamp<std::int32_t>(composition->arrangeValues[kHeaderOffsetValue], 0, kLongestHeaderOffset);
}

}  // namespace velto
