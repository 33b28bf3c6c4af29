#include "realtime/core/AudioPlugIns.h"

namespace velto {
namespace {

// 0 reports that nothing was written to the second pair.
std::int32_t NoEffect(AudioPlugIn*, StripBuffers, StripBuffers, std::int32_t) { return 0; }
bool NoInstrument(AudioPlugIn*, InstrumentInfo&) { return false; }
void NoParameter(AudioPlugIn*, std::int32_t, float) {}
void NoEvents(AudioPlugIn*, const InstrumentMidiEvent*, std::int32_t) {}
void NoProcess(AudioPlugIn*, float* const*, float* const*, std::int32_t, bool) {}
void NoTimeInfo(std::int32_t) {}

// Sets every member, so calls need no null check before a host installs its own.
constexpr AudioPlugInSeams kStandIns{.processEffect = NoEffect,
                                     .describeInstrument = NoInstrument,
                                     .setParameter = NoParameter,
                                     .instrumentEvents = NoEvents,
                                     .processInstrument = NoProcess,
                                     .fillTimeInfo = NoTimeInfo};

AudioPlugInSeams& Installed() {
  static AudioPlugInSeams seams = kStandIns;
  return seams;
}

}  // namespace

AudioPlugInSeams& TheAudioPlugInSeams() { return Installed(); }
void InstallAudioPlugInSeams(const AudioPlugInSeams& seams) { Installed() = seams; }
void ResetAudioPlugInSeams() { Installed() = kStandIns; }

}  // namespace velto
