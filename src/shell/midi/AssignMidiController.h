#pragma once
// Assign MIDI Controller: binds an incoming MIDI controller, on one channel
// or for the current MIDI input player, to a value that a controller can
// drive (a mixing-desk fader, a MIDI Mixing Desk controller, a plug-in
// parameter), optionally by moving the controller while the dialog
// listens; or writes the value's present setting as an event.
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Project;

inline constexpr FourCC kAskWhatToDo = 0;
inline constexpr FourCC kAssignController = MakeCode("ASMC");
inline constexpr FourCC kWriteValue = MakeCode("WRIT");

// The dialog takes the channel and controller of each incoming controller
// message while this is on.
extern bool AssignListen;
// The "Global" choice a new assignment starts with.
extern std::int32_t AssignGlobal;

// `value` 0 to 1, or negative when the caller has none to write.
void AssignMidiController(FourCC mode, PlayerId sound, std::int32_t eventKind, std::int32_t number, double value);

// What the dialog edits, and what an existing assignment shows.
struct AssignmentChoice {
  std::int8_t channel = 0;     // 0..15
  std::int8_t controller = 0;  // -1 none
  float minimum = 0.0f;
  float maximum = 1.0f;
  std::int32_t global = 0;     // a switch: -1 on
};

// The first used record for the sound, event kind and number, in table
// order (global, then the patch, program, mixing-desk and Synth Rack input
// tables): its channel (-1 outside the global table) and controller.
bool FindControllerAssignment(const Project& project, PlayerId sound, std::int32_t eventKind, std::int32_t number,
                              std::int32_t& channel, AssignmentChoice& found);
// Stores the choice made in the dialog: in the global table, or by the kind
// of the project's MIDI input player (a MIDI player's controller map, or
// the table of its kind). Nothing for no controller or another kind.
void StoreControllerAssignment(Project& project, const AssignmentChoice& choice, PlayerId sound,
                               std::int32_t eventKind, std::int32_t number);

// The event that writes `value` for the sound: false for an event kind that
// writes nothing.
struct Event;
bool MakeValueEvent(PlayerId sound, std::int32_t eventKind, std::int32_t number, double value, Event& event);

}  // namespace velto
