#include "wavelabo/processing/WaveReplace.h"

#include <algorithm>
#include <cstring>

#include "model/CurrentObjects.h"
#include "model/Patch.h"
#include "model/Project.h"
#include "model/Wave.h"
#include "realtime/EngineDoor.h"
#include "shell/sounds/WaveOverview.h"

namespace velto {
namespace {

// Locators at or after `from` move by `by`; those that leave 0..frames are
// freed. A selection end outside becomes 0.
void MoveLocatorsFrom(Wave& wave, std::int32_t from, std::int32_t by) {
  const std::int32_t frames = WaveFrameCount(&wave);
  for (int k = 0; k < kWaveLocatorCount; ++k) {
    WaveLocator& l = wave.locators[k];
    if (l.frame < 0) continue;
    if (l.frame >= from) l.frame += by;
    if (l.frame < 0 || l.frame > frames) ClearWaveLocator(&wave, k);
  }
}

}  // namespace

void GivePatchWave(Patch* patch, Wave* wave) {
  const PatchHold hold(patch);
  patch->wave = wave;
}

void ReplaceEditedWave(Wave* old, Wave* result) {
  Project* project = old->owner;
  ForgetWaveOverview(old);
  if (project != nullptr) {
    UnlinkWave(old);
    LinkWave(project, result);
    for (Patch* patch = project->patches; patch != nullptr; patch = patch->Next()) {
      if (patch->wave == old) GivePatchWave(patch, result);
    }
  }
  result->flags |= kWaveChanged;
  KeepWaveUndo(old, result);
}

Wave* DeleteWaveSelection(Wave* wave) {
  const std::int32_t frames = WaveFrameCount(wave);
  const std::int32_t start = std::clamp(wave->selectionStart, 0, frames);
  const std::int32_t end = std::clamp(wave->selectionEnd, 0, frames);
  if (start >= end) return nullptr;
  const std::int32_t frameBytes = WaveFrameBytes(wave);
  const std::int64_t keptBytes = static_cast<std::int64_t>(frames - (end - start)) * frameBytes;
  Wave* result = NewWave(nullptr, nullptr, static_cast<std::int32_t>(keptBytes));
  if (result == nullptr) return nullptr;
  const std::int32_t capacity = result->dataSize;
  *result = *wave;
  result->owner = nullptr;
  result->next = nullptr;
  result->previous = nullptr;
  result->dataSize = std::min(capacity, static_cast<std::int32_t>(keptBytes));
  const std::uint8_t* from = wave->Samples();
  std::memcpy(result->Samples(), from, static_cast<std::size_t>(start) * static_cast<std::size_t>(frameBytes));
  std::memcpy(result->Samples() + static_cast<std::int64_t>(start) * frameBytes,
              from + static_cast<std::int64_t>(end) * frameBytes,
              static_cast<std::size_t>(frames - end) * static_cast<std::size_t>(frameBytes));
  MoveLocatorsFrom(*result, end, start - end);
  result->selectionStart = 0;
  result->selectionEnd = 0;
  result->viewOffset = std::clamp(result->viewOffset, 0, std::max(WaveFrameCount(result) - 1, 0));
  ReplaceEditedWave(wave, result);
  return result;
}

WaveUndoResult UndoWaveChange(const Patch* watched, bool& shown) {
  const WaveUndo undo = TheWaveUndo();
  const WaveUndoResult answer = SwapWaveUndo(CurrentProject(), GivePatchWave, watched, shown);
  if (answer == WaveUndoResult::Swapped) {
    ForgetWaveOverview(undo.copy);
    ForgetWaveOverview(undo.current);
  }
  return answer;
}

}  // namespace velto
