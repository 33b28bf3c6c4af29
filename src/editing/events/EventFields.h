#pragma once
// The values of one event as its column fields edit them. Value fields edit
// plain variables of their own kinds (bytes, song positions, a tempo, a
// float), not the packed words of an event, so an edit goes through this
// record: loaded from the event, edited, stored back.
#include <cstdint>

#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"
#include "shell/fields/ControllerFields.h"
#include "shell/fields/ProgramField.h"

namespace velto {

struct Event;
class Updater;

struct EventFields {
  std::int8_t type = 0;        // the event type the fields follow
  std::int32_t position = 0;   // a song position when loaded with a part's start
  PlayerId player = 0;
  std::int8_t data1 = 0;       // MIDI data byte 1, or the track of a Track Mute
  std::int8_t data2 = 0;       // MIDI data byte 2, or the on/off switch of a mute
  std::int32_t tempo = 0;      // thousandths of a beat per minute
  std::int32_t length = 0;
  std::int32_t parameter = 0;  // parameter number
  float value = 0.0f;          // parameter value 0..1
  XProgramValue program{};
  ControllerFieldState controller{};
};

// The event's values; `offset` is added to its position (a part's start).
EventFields LoadEventFields(const Event& event, Ticks offset);
// Writes the values the event's type uses back into it; the position less
// `offset`, at least 0.
void StoreEventFields(const EventFields& fields, Ticks offset, Event& event);

// Configures `field` to edit column (code or 0..5) of `fields` for its
// type; a column without a field leaves the field empty (no variable).
// Returns whether it has a variable. `fields` must outlive the field.
bool SetupEventField(EventFields& fields, std::int32_t column, Updater& field);

}  // namespace velto
