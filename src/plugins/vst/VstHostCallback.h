#pragma once
// The one callback every VST 2 plug-in gets from this host, and the time
// record the player refreshes before every block. The callback runs on
// whatever thread the plug-in calls it from and takes no lock; what it must
// do on the GUI thread (redraws, editor idles) is left as a request that
// RunPlugInRequests carries out there.
#include <cstdint>

#include "plugins/vst/VstInterface.h"

namespace velto {

std::intptr_t VstHostCallback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                              void* pointer, float option);

// The player's step (render or timer thread): the time record for the song
// position in ticks.
void FillVstTimeInfo(std::int32_t songPosition);
const vst::VstTimeInfo& CurrentVstTimeInfo();
// Back to the program's start (tests).
void ResetVstTimeInfo();

// While recording: the MIDI a plug-in sends becomes recorded events.
void RecordPlugInEvents(const vst::VstEvents* events);

// Marks the calls made into a plug-in from the audio render, so that what
// it reports back is queued for the render's side.
class RenderCallScope {
 public:
  RenderCallScope();
  ~RenderCallScope();
  RenderCallScope(const RenderCallScope&) = delete;
  RenderCallScope& operator=(const RenderCallScope&) = delete;
};

// GUI thread: carries out the redraws and editor idles plug-ins asked for.
// True when there was something to do.
bool RunPlugInRequests();

// The parameter a plug-in's editor reported last, or the PlugIn Editor moved.
std::int32_t LastTouchedParameter();
void SetLastTouchedParameter(std::int32_t parameter);

}  // namespace velto
