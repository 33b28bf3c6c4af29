#pragma once
// The program field: a program of a sound chosen by name from the sound's
// XProgram list (or by number 0 to 127 when it has none), keeping the bytes
// of the message that selects it next to the number, and sending that
// message as the value changes when TxXProgOnUpdate is on.
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct XProgramValue {
  std::int16_t program;  // entry of the sound's list, or 0..127 without one
  std::uint8_t format;   // of the entry; 255 when the list cannot be read
  std::uint8_t values[3];
};
static_assert(sizeof(XProgramValue) == 6);

Updater& InitProgramField(Updater& field, const char* label, XProgramValue* value, PlayerId sound);

void ProgramFieldText(Updater& field, ChooserEntry& entry);
bool HandleProgramFieldEvent(Updater& field);
void SetProgramFieldValue(Updater& field, std::int32_t value);

}  // namespace velto
