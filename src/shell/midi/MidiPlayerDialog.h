#pragma once
// The "MIDI Player" dialog: one player's name, output, incoming-note
// changes, message filters and XProgram list, edited in place. The object
// model runs it for EditMidiPlayer through its dialog seam.
#include <cstdint>

namespace velto {

struct MidiPlayer;
struct MidiPlayerDialogSeams;

// Runs the dialog on the record. `lists` holds `rows` names of 32 bytes
// ("Default" first) and `chosen` the current row, or lists is null and the
// dialog has no XProgramList field. Cancel leaves the record and the row as
// they were.
void RunMidiPlayerDialog(MidiPlayer* player, const char* lists, std::int32_t rows, std::int32_t* chosen);

// What the object model's MIDI players take from this dialog.
void MidiPlayerDialogForModel(MidiPlayerDialogSeams& seams);

}  // namespace velto
