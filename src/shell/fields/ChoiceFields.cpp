/*
 * Sets up dialog fields that choose an event type, a MIDI output port or a wave locator, and
 * writes the display text of the last two. A generic field initialiser sets label, variable and
 * range first; width, pull-down and display callback are then laid over it. The callbacks get
 * nothing but the field, so the locator field carries its wave and naming mode in its kind words.
 */
#include <cstdint>
#include <cstring>

#include "gui/fonts/Font.h"
#include "model/objects/Wave.h"
#include "realtime/door/Devices.h"
#include "shell/fields/MusicalFields.h"

namespace velto {

const char EventTypeNames[kEventTypeNameCount][kEventTypeNameSize] = {
    "Note",  "Poly Pressure", "Controller", "Program Change", "After Touch", "Pitch Bend", "XProgram",
    "Sysex", "Tempo",         "Track Mute", "Player Mute",    "Parameter",   "(A)"};

namespace {

std::int16_t LetterWidths(std::int32_t count) { return static_cast<std::int16_t>(count * CharWidth(kLargeFont, 'a')); }

// A locator field keeps its wave in its first two kind words (a pointer is
// wider than one) and the naming mode in the third.
void StoreWave(Updater& field, Wave* wave) {
  // The widening to 64 bits comes before the shift, because shifting a 32-bit address by 32 is
  // undefined; there the high word becomes 0.
  const auto bits = reinterpret_cast<std::uintptr_t>(wave);
  field.kindData[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  field.kindData[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(bits) >> 32));
}

// Both words pass through an unsigned type, so a low word with its top bit set is not
// sign-extended over the high one: -1 contributes 0xFFFFFFFF.
const Wave* WaveOf(const Updater& field) {
  const std::uint64_t bits = std::uint64_t{static_cast<std::uint32_t>(field.kindData[1])} << 32 |
                             static_cast<std::uint32_t>(field.kindData[0]);
  return reinterpret_cast<const Wave*>(static_cast<std::uintptr_t>(bits));
}

}  // namespace

Updater& InitEventTypeField(Updater& field, const char* label, std::int8_t* variable) {
  InitByteListField(field, label, variable, EventTypeNames, kEventTypeNameCount, kEventTypeNameSize, 0);
  field.valueWidth = LetterWidths(15);
  return field;
}

Updater& InitPortField(Updater& field, const char* label, std::int8_t* variable) {
  // The range is fixed at set-up; with no MIDI outputs it is -1 to -1, leaving "OFF".
  InitByteField(field, label, variable, -1, MidiOutputCount() - 1);
  field.pullDown = 1;
  field.valueWidth = LetterWidths(31);
  field.displayCallback = PortFieldText;
  return field;
}

Updater& InitLocatorField(Updater& field, const char* label, std::int32_t* variable, Wave* wave, FourCC mode) {
  InitLongField(field, label, variable, -1, LastUsedLocator(wave));
  field.pullDown = 1;
  field.valueWidth = LetterWidths(12);
  StoreWave(field, wave);
  field.kindData[2] = static_cast<std::int32_t>(mode);
  field.displayCallback = LocatorFieldText;
  return field;
}

// The variable may hold a port number beyond the present outputs, so the range is checked again
// before a name is fetched.
void PortFieldText(Updater& field, ChooserEntry& entry) {
  const std::int32_t port = GetUpdaterValue(field);
  const char* name = port == -1                                ? "OFF"
                     : port >= 0 && port < MidiOutputCount() ? MidiOutputName(port)
                                                               : "Unknown Port";
  std::strncpy(entry.text.data(), name, entry.text.size() - 1);
}

void LocatorFieldText(Updater& field, ChooserEntry& entry) {
  LocatorName(WaveOf(field), GetUpdaterValue(field), static_cast<FourCC>(field.kindData[2]), entry.text.data());
}

}  // namespace velto
