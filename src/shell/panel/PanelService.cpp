#include "shell/panel/PanelService.h"

#include "kernel/memory/ObjectMemory.h"
#include "model/CurrentObjects.h"
#include "model/Project.h"
#include "model/Reorganise.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/player/Player.h"
#include "shell/PlugInParameterSeams.h"
#include "realtime/RealTimeErrors.h"
#include "realtime/RealTimeSettings.h"

namespace velto {

TimeCode PanelTimeCode() {
  const SmpteClock clock = PublishedTimeCode();
  TimeCode time{clock.hours, clock.minutes, clock.seconds, clock.quarterFrames};
  const Project* project = CurrentProject();
  if (!IsPlaying() || DisableAudio != 0 || project == nullptr) return time;
  const AudioDevice& output = AudioOutputDevice();
  const std::int32_t latency = LatencyQuarterFrames(project->smpteFrameRate, output.latencyFrames.load(),
                                                    output.settings.sampleRate);
  return HeardTimeCode(time, latency, project->smpteFrameRate);
}

double PanelRenderLoad() { return AudioCpuLoad.load(std::memory_order_relaxed); }

double ObjectMemoryInUse() {
  const HeapStatistics figures = TheObjectMemory().Statistics();
  if (figures.total == 0) return 0.0;
  return static_cast<double>(figures.live + figures.alignmentWaste) / static_cast<double>(figures.total);
}

std::uint8_t TakeMidiInputStatus() { return TakeLastReceivedStatus(); }
std::uint8_t TakeMidiOutputStatus() { return LastMidiStatusSent.exchange(0, std::memory_order_relaxed); }

void RunPanelServices() {
  ShowRealTimeErrors();
  ServiceAudioEngineAlerts();
  ThePlugInParameterSeams().idlePlugIns();
}

void ReorganiseObjectMemory() { ReorganiseObjects(); }

}  // namespace velto
