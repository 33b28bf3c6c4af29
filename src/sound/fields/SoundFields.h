#pragma once
// The value fields of the sound dialogs, set up on an Updater taken from a
// FramedUpdate: a pitch in cents bound to a pitch ratio, a choice of one of
// the project's waves, and a length in sample frames shown in the
// program-wide LengthUnit(), which its icon switches.
#include <cstdint>

namespace velto {

class Updater;
struct ChooserEntry;

inline constexpr std::uint32_t kPitchFieldKind = 0x50494348;   // PICH
inline constexpr std::uint32_t kWaveFieldKind = 0x57415645;    // WAVE
inline constexpr std::uint32_t kLengthFieldKind = 0x57564C4E;  // WVLN

// -9600..9600 cents on the field's own value; every entry writes the ratio.
void InitPitchField(Updater& field, const char* label, std::uint32_t* ratio);
// With mode '*' the field also offers -1, "No Wave". Without a wave in the
// current project it says "No waves" and leaves the field as it was: false.
bool InitWaveField(Updater& field, const char* label, std::int16_t* wave, char mode);
// Frames from `minimum` (-1: 0) to `maximum` (-1: the largest) at the wave's
// sample rate.
void InitLengthField(Updater& field, const char* label, std::int32_t* frames, std::int32_t minimum,
                     std::int32_t maximum, std::int32_t rate);

// The fields' callbacks.
void SetPitchFieldValue(Updater& field, std::int32_t cents);
void WaveFieldText(Updater& field, ChooserEntry& entry);
void LengthFieldText(Updater& field, ChooserEntry& entry);
bool SwitchLengthUnit(Updater& field);
void SetLengthFieldValue(Updater& field, std::int32_t value);

}  // namespace velto
