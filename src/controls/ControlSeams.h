#pragma once
// What the controls need of code built above them: the names of MIDI
// controllers and the musical length field. ResetControlSeams installs
// stand-ins: numbered controllers and a length field in plain ticks.
#include <cstdint>

namespace velto {

class Updater;

struct ControlSeams {
  // The name of MIDI controller 0 to 127 (at most 255 characters).
  void (*controllerName)(std::int32_t number, char* text);
  // Sets a dialog field up to edit a length in ticks (at least one) as the
  // program shows lengths everywhere.
  void (*lengthField)(Updater& field, const char* label, std::int32_t* ticks);
};

ControlSeams& TheControlSeams();
void InstallControlSeams(const ControlSeams& seams);
void ResetControlSeams();

}  // namespace velto
