#pragma once
// Settings of the real-time engine: plain program variables that the shell
// registers in the program settings table (key = variable name). Switches
// are 0 (off) or non-zero (on).
#include <cstdint>

namespace velto {

extern std::int32_t DisableAudio;            // switch: timer-clocked player, no audio output
extern std::int32_t DisableMidi;             // switch: no MIDI port, no MIDI-input hook
extern std::int32_t OpenRltmSlowly;          // 0..2000 ms waited after each start step
extern std::int32_t TimerResolution;         // 1..5 ms timer period
extern std::int32_t RealTimePriority;        // 0 normal, 1 high; 63 never chosen (counts as high)
// Kept through the settings file, so that a value never chosen stays so.
inline constexpr std::int32_t kRealTimePriorityNeverChosen = 63;
extern std::int32_t Midi2AudioShift;         // -32000..32000 samples added to MIDI stamps
extern std::int32_t RecordSysexPort;         // -1..7
extern std::int32_t MidiInDevice[8];         // MidiInDevice1..8, negative = no port
extern std::int32_t MidiOutDevice[8];        // MidiOutDevice1..8, negative = no port
extern std::int32_t RealTimeEventPoolSize;   // 0..32000
extern std::int32_t RealTimeSysexPoolSize;   // 0..32000
extern std::int32_t RealNoteOff;             // switch: note-offs as $8n with release velocity
extern std::int32_t ResetRltmSetup;          // switch, used by the MIDI Hardware Setup

class SettingsTable;
// Adds the engine's settings to the program settings table.
void RegisterRealTimeSettings(SettingsTable& table);

// Puts every setting back to its initial value (tests).
void ResetRealTimeSettings();

}  // namespace velto
