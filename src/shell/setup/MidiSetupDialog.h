#pragma once
// The "MIDI Hardware Setup" dialog drawn with the controls: port 1's input
// and output device chosen from lists that begin with "None", with OK,
// Cancel and Help. The engine's set-up runs it over its choices.
namespace velto {

struct MidiSetupChoices;

// Runs the dialog modally; true for OK, the choices as the user left them.
bool RunMidiSetupDialog(MidiSetupChoices& choices);

}  // namespace velto
