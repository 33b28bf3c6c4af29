/*
 * Wraps the engine's offline renderer for windows: an OfflineRenderHold owns the scope, and blocks
 * are rendered and written out while it lives. The pause and resume pair is separate and stops the
 * engine altogether.
 */
#include "realtime/door/OfflineRender.h"

#include "realtime/backends/OfflineRender.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {

OfflineRenderHold::OfflineRenderHold() : scope_(std::make_unique<OfflineRenderScope>()) {}
OfflineRenderHold::~OfflineRenderHold() = default;

std::int32_t OfflineBlockLength() { return OfflineBlockFrames(); }

RenderedBlock RenderOfflineStereo16(std::int32_t frames, Ticks end, std::uint8_t* out, char byteOrder) {
  const OfflineBlock block = RenderOfflineBlock(frames, end);
  WriteOfflineStereo16(block.frames, out, byteOrder);
  return {block.frames, block.reachedEnd};
}

Ticks OfflineRenderPosition() { return OfflineSongPosition(); }

bool PauseEngineForOffline() {
  // False tells ResumeEngineAfterOffline to leave an engine that was already stopped as it is.
  if (!RealTimeStarted()) return false;
  StopRealTime(1);
  return true;
}

void ResumeEngineAfterOffline(bool wasRunning) {
  if (wasRunning) StartRealTime();
}

}  // namespace velto
