/*
 * Gathers the figures the control panel draws and the services its redraw runs, mostly by passing
 * calls on to the engine and the object memory. PanelTimeCode adds work of its own: it takes the
 * engine's clock and lets the readout helpers shift it by the output latency.
 */
#include "shell/panel/PanelService.h"

#include "controls/text/Help.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Meters.h"
#include "realtime/door/MidiWatch.h"
#include "realtime/door/SoundState.h"
#include "realtime/door/Transport.h"
#include "shell/PlugInParameterSeams.h"

namespace velto {

TimeCode PanelTimeCode() {
  const EngineTimeCode clock = ReadEngineTimeCode();
  TimeCode time{clock.hours, clock.minutes, clock.seconds, clock.quarterFrames};
  const Project* project = CurrentProject();
  // Stopped, without audio or without a project, the counters are returned unshifted; the project
  // is needed for its frame rate.
  if (!EngineIsPlaying() || EngineAudioDisabled() || project == nullptr) return time;
  const OutputTiming output = ReadOutputTiming();
  const std::int32_t latency = LatencyQuarterFrames(project->smpteFrameRate, output.latencyFrames, output.sampleRate);
  return HeardTimeCode(time, latency, project->smpteFrameRate);
}

double PanelRenderLoad() { return EngineRenderLoad(); }

double ObjectMemoryInUse() {
  const HeapStatistics figures = TheObjectMemory().Statistics();
  // Before the heap has any size the share is zero, which also avoids dividing by zero.
  if (figures.total == 0) return 0.0;
  return static_cast<double>(figures.live + figures.alignmentWaste) / static_cast<double>(figures.total);
}

std::uint8_t TakeMidiInputStatus() { return TakeMidiInputActivity(); }
std::uint8_t TakeMidiOutputStatus() { return TakeMidiOutputActivity(); }

void RunPanelServices() {
  ShowEngineAlerts();
  FollowUpDocsLaunch();
  ThePlugInParameterSeams().idlePlugIns();
}

void ReorganiseObjectMemory() { ReorganiseObjects(); }

}  // namespace velto
