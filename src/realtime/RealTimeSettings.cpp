/*
 * Holds the real-time settings as plain globals with their defaults and puts those defaults back
 * on request, without locks or range checks.
 */
#include "realtime/RealTimeSettings.h"

namespace velto {

std::int32_t DisableAudio = 0;
std::int32_t DisableMidi = 0;
std::int32_t OpenRltmSlowly = 0;
std::int32_t TimerResolution = 2;
std::int32_t RealTimePriority = 1;
std::int32_t Midi2AudioShift = 0;
std::int32_t RecordSysexPort = 0;
std::int32_t MidiInDevice[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::int32_t MidiOutDevice[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::int32_t RealTimeEventPoolSize = 512;
std::int32_t RealTimeSysexPoolSize = 128;
std::int32_t RealNoteOff = 0;
std::int32_t ResetRltmSetup = 0;

// Repeats the initialisers above by hand: a default changed in one place only makes a reset differ
// from a fresh start.
void ResetRealTimeSettings() {
  DisableAudio = 0;
  DisableMidi = 0;
  OpenRltmSlowly = 0;
  TimerResolution = 2;
  RealTimePriority = 1;
  Midi2AudioShift = 0;
  RecordSysexPort = 0;
  for (int i = 0; i < 8; ++i) {
    MidiInDevice[i] = -1;
    MidiOutDevice[i] = -1;
  }
  RealTimeEventPoolSize = 512;
  RealTimeSysexPoolSize = 128;
  RealNoteOff = 0;
  ResetRltmSetup = 0;
}

}  // namespace velto
