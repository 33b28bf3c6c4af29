#pragma once
// The MIDI Hardware Setup: one input and one output port chosen from the
// system's devices. The choices and the apply step live here; the dialog
// that shows them is installed by the dialog code (SetMidiSetupDialog).
#include <cstdint>
#include <string>
#include <vector>

namespace velto {

inline constexpr const char* kMidiSetupTitle = "MIDI Hardware Setup";
inline constexpr const char* kMidiSetupHelpKey = "SystemMenu:MidiHardware";
inline constexpr const char* kMidiSetupInputLabel = "MIDI Input Port";
inline constexpr const char* kMidiSetupOutputLabel = "MIDI Output Port";
inline constexpr const char* kMidiSetupNone = "None";

struct MidiSetupChoices {
  std::vector<std::string> inputs;   // "None", then the input devices
  std::vector<std::string> outputs;  // "None", then the output devices
  std::int32_t input = 0;            // index into inputs: device + 1
  std::int32_t output = 0;           // index into outputs
};

// The lists and port 1's current choices (device + 1; a device the system
// does not have any more is "None"). With `ResetRltmSetup` on, the first
// device of each kind is chosen when there is one.
MidiSetupChoices BuildMidiSetupChoices();

// OK: port 1 takes the chosen devices, ports 2 to 8 none; output port 1 is
// named after its device, the others "None"; sysex comes from input port 1;
// the output ports are counted again. Choices outside the lists are "None".
void ApplyMidiSetup(const MidiSetupChoices& choices);

// Runs the dialog modally over `choices`; true for OK.
using MidiSetupDialog = bool (*)(MidiSetupChoices& choices);
void SetMidiSetupDialog(MidiSetupDialog dialog);

// `restart` 0 at the first-run set-up (the engine is not running), -1 from
// the System Menu: asks before stopping playback, stops the engine around
// the dialog and starts it again.
void RunMidiHardwareSetup(std::int32_t restart);

}  // namespace velto
