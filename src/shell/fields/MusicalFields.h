#pragma once
// Value fields for musical values, set up on a field of an option dialog
// after AddUpdater: song positions and lengths (bar.beat.tick, with grid
// steps, endless and "Trigger" icons and clicks on the bar, beat or tick),
// tempi, event types, MIDI output ports and wave locators.
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

struct ControlSeams;
struct SoundObjectSeams;
struct Wave;

inline constexpr std::int32_t kEventTypeNameCount = 13;
inline constexpr std::int32_t kEventTypeNameSize = 16;
extern const char EventTypeNames[kEventTypeNameCount][kEventTypeNameSize];

inline constexpr std::int32_t kLeastTempo = 40000;  // 40 beats per minute
inline constexpr std::int32_t kGreatestTempo = 500000;
inline constexpr std::int32_t kHomeTempo = 120000;

// Kind: kSongPosition, kEndPosition, kLength, kTriggerLength or kAmountOfTime.
Updater& InitPositionField(Updater& field, const char* label, std::int32_t* variable, char kind);
Updater& InitTempoField(Updater& field, const char* label, std::int32_t* variable);
Updater& InitEventTypeField(Updater& field, const char* label, std::int8_t* variable);
// -1 "OFF" or a MIDI output port.
Updater& InitPortField(Updater& field, const char* label, std::int8_t* variable);
// -1 or a used locator of the wave; `mode` names -1: kLocatorStart "Start",
// kLocatorEnd "End", any other "Default".
Updater& InitLocatorField(Updater& field, const char* label, std::int32_t* variable, Wave* wave, FourCC mode);

// The controls' dialogs show their lengths in position fields.
void PositionFieldsForControls(ControlSeams& seams);
// The sound objects' song-position texts (bar.beat.tick in the current
// composition's beats per bar) and their "Write Position" dialog.
void PositionsForSoundObjects(SoundObjectSeams& seams);

// The display and edit callbacks, for fields that share them.
void PositionFieldText(Updater& field, ChooserEntry& entry);
bool HandlePositionFieldEvent(Updater& field);
void TempoFieldText(Updater& field, ChooserEntry& entry);
bool HandleTempoFieldEvent(Updater& field);
void PortFieldText(Updater& field, ChooserEntry& entry);
void LocatorFieldText(Updater& field, ChooserEntry& entry);

}  // namespace velto
