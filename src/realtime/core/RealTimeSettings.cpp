/*
 * Holds the real-time engine's settings as plain variables with static initial values, so they can
 * be read before any table knows them. RegisterRealTimeSettings hands the table each variable's
 * address with its key, a type letter and its limits, so the table and the code that includes the
 * header share the same storage. ResetRealTimeSettings writes the initial values straight into the
 * variables and needs no table.
 */
#include "realtime/core/RealTimeSettings.h"

#include <limits>

#include "kernel/settings/Settings.h"

namespace velto {

std::int32_t DisableAudio = 0;
std::int32_t DisableMidi = 0;
std::int32_t OpenRltmSlowly = 0;
std::int32_t TimerResolution = 2;
// Starts at the marker 63 instead of 0 or 1, so that a priority nobody chose can be told from a
// chosen one.
std::int32_t RealTimePriority = kRealTimePriorityNeverChosen;
std::int32_t Midi2AudioShift = 0;
std::int32_t RecordSysexPort = 0;
std::int32_t MidiInDevice[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::int32_t MidiOutDevice[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::int32_t RealTimeEventPoolSize = 512;
std::int32_t RealTimeSysexPoolSize = 128;
std::int32_t RealNoteOff = 0;
std::int32_t ResetRltmSetup = 0;

namespace {

// The table keeps pointers to its keys, so they are constants.
constexpr const char* kMidiInKeys[8] = {"MidiInDevice1", "MidiInDevice2", "MidiInDevice3",
                                        "MidiInDevice4", "MidiInDevice5", "MidiInDevice6",
                                        "MidiInDevice7", "MidiInDevice8"};
constexpr const char* kMidiOutKeys[8] = {"MidiOutDevice1", "MidiOutDevice2", "MidiOutDevice3",
                                         "MidiOutDevice4", "MidiOutDevice5", "MidiOutDevice6",
                                         "MidiOutDevice7", "MidiOutDevice8"};

}  // namespace

void RegisterRealTimeSettings(SettingsTable& table) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  IgnoreOutcome(table.Add("DisableAudio", 'W', &DisableAudio, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("DisableMidi", 'W', &DisableMidi, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("OpenRltmSlowly", 'I', &OpenRltmSlowly, 0, 2000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("TimerResolution", 'I', &TimerResolution, 1, 5), kSettingTableFullIsTold);
  // The marker itself is the upper limit, so 63 lies inside the range; a limit of 1 would leave
  // the never-chosen state outside it.
  IgnoreOutcome(table.Add("RealTimePriority", 'I', &RealTimePriority, 0, kRealTimePriorityNeverChosen), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("Midi2AudioShift", 'I', &Midi2AudioShift, -32000, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RecordSysexPort", 'I', &RecordSysexPort, -1, 7), kSettingTableFullIsTold);
  for (int i = 0; i < 8; ++i) {
    // The full 32-bit range sets no limit of its own; negative values must fit because they mean
    // no port.
    IgnoreOutcome(table.Add(kMidiInKeys[i], 'L', &MidiInDevice[i], kMin, kMax), kSettingTableFullIsTold);
    IgnoreOutcome(table.Add(kMidiOutKeys[i], 'L', &MidiOutDevice[i], kMin, kMax), kSettingTableFullIsTold);
  }
  IgnoreOutcome(table.Add("RealTimeEventPoolSize", 'L', &RealTimeEventPoolSize, 0, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RealTimeSysexPoolSize", 'L', &RealTimeSysexPoolSize, 0, 32000), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("RealNoteOff", 'W', &RealNoteOff, 0, 1), kSettingTableFullIsTold);
  IgnoreOutcome(table.Add("ResetRltmSetup", 'W', &ResetRltmSetup, 0, 1), kSettingTableFullIsTold);
}

// Repeats the initial values of the definitions above by hand, so a default changed there must be
// changed here too, or a reset gives a different state from a fresh start.
void ResetRealTimeSettings() {
  DisableAudio = 0;
  DisableMidi = 0;
  OpenRltmSlowly = 0;
  TimerResolution = 2;
  RealTimePriority = kRealTimePriorityNeverChosen;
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
