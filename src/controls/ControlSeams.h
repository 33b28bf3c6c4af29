#pragma once
// What the controls need of code built above them: the settings editor of
// the developer layout mode, the names of MIDI controllers and the musical
// length field. ResetControlSeams installs stand-ins: no settings editor,
// numbered controllers and a length field in plain ticks.
#include <cstdint>
#include <initializer_list>

namespace velto {

class Updater;

struct ControlSeams {
  // Item 0 of the table's editor for each of the layout-id settings.
  void (*editLayoutSettings)(const std::int32_t* const* settings, std::int32_t count);
  // The name of MIDI controller 0 to 127 (at most 255 characters).
  void (*controllerName)(std::int32_t number, char* text);
  // Sets a dialog field up to edit a length in ticks (at least one) as the
  // program shows lengths everywhere.
  void (*lengthField)(Updater& field, const char* label, std::int32_t* ticks);
};

ControlSeams& TheControlSeams();
void InstallControlSeams(const ControlSeams& seams);
void ResetControlSeams();

// Shorthand.
void EditLayoutSettings(std::initializer_list<const std::int32_t*> settings);

}  // namespace velto
