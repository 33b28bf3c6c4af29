#include "wavelabo/processing/WaveRange.h"

#include <algorithm>

#include "kernel/messages/Message.h"
#include "model/objects/Wave.h"

namespace velto {

FrameRange WaveSelection(const Wave* wave) {
  if (wave == nullptr) return {};
  const std::int32_t frames = WaveFrameCount(wave);
  return {std::clamp(wave->selectionStart, 0, frames), std::clamp(wave->selectionEnd, 0, frames)};
}

FrameRange SelectionOrWave(const Wave* wave) {
  if (wave == nullptr) return {};
  const FrameRange selection = WaveSelection(wave);
  return selection.Empty() ? FrameRange{0, WaveFrameCount(wave)} : selection;
}

bool HasFramesOrSaysSo(const Wave* wave) {
  if (wave == nullptr) return false;
  if (WaveFrameCount(wave) > 0) return true;
  BriefMessage("%s has no samples", wave->name);
  return false;
}

}  // namespace velto
